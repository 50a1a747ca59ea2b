// Where the picture lands on a screen or in a window of any size; shared by
// every backend that shows it. The picture is the 320 x 176 part of the
// surface that holds the frame (base/display_layout.h); what is left of
// the output is black.
#pragma once

struct DisplayRect {
    int x, y, width, height;
};

// The largest whole scale factor of the picture that fits (at least 1),
// centred, so every pixel stays a crisp square. Offsets go negative when
// even 1x does not fit.
DisplayRect FitPicture(int outWidth, int outHeight);

// The largest whole factor at which the picture fits within width x height;
// 0 when not even 1x fits.
int PictureFactorFitting(int width, int height);

// A picture of width x height scaled as large as fits, its aspect kept
// (to the nearest pixel), centred: black bars on two sides at most. At the
// output's own size it fills it exactly.
DisplayRect FitKeepingAspect(int width, int height, int outWidth, int outHeight);
