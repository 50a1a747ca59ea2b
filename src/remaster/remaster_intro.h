// The intro's pose at any time: where its two overlays stand, in exact
// frame pixels (fractional between two of the timeline's frames).
#pragma once

struct IntroPose {
    double firstTop = 0;     // frame row of the first image's top row
    double secondLeft = 0;   // frame column of the second image's left column
    double secondTop = 0;    // frame row of the second image's top row
    bool drawSecond = false;
};
