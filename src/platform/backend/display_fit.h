// Where the 320 x 240 picture lands in a window of any size; shared by every
// backend that shows it.
#pragma once

struct DisplayRect {
    int x, y, width, height;
};

// The largest whole scale factor that fits (at least 1), centred; the rest
// of the window is black. Offsets go negative when even 1x does not fit.
DisplayRect FitDisplay(int outWidth, int outHeight);
