// Where a recording puts the display surface in the video frame. Sharing
// wants the picture alone (display lines 30 to 205) filling a 16:9 frame;
// --scale keeps the whole 4:3 surface, bands included. Either way each
// surface pixel becomes a square of one colour (nearest neighbour), so the
// edges of the pixel art stay hard.
#pragma once

#include <string>

struct VideoLayout {
    int width = 0, height = 0;   // the video frame
    int firstLine = 0;           // surface lines sent: firstLine to firstLine + lines - 1
    int lines = 0;
    int factor = 1;              // each pixel a factor x factor square
    int left = 0, top = 0;       // the enlarged lines' top-left corner; the rest is black
};

constexpr int kDefaultVideoWidth = 1920;
constexpr int kDefaultVideoHeight = 1080;
// The largest frame --size accepts: 8K UHD, still within H.264's limits.
constexpr int kMaxVideoWidth = 7680;
constexpr int kMaxVideoHeight = 4320;

// The 320 x 176 picture at the largest whole factor that fits width x
// height, centred on black. The offsets are kept even: the encoder halves
// the colour resolution, and an odd edge would bleed the picture's colour
// into the border. The size must hold the picture once (CheckVideoSize).
VideoLayout PictureLayout(int width, int height);

// The whole 320 x 240 surface enlarged `scale` times, nothing around it.
VideoLayout SurfaceLayout(int scale);

// Empty when width x height can hold a recording; otherwise why not,
// completing "--size WxH: ".
std::string CheckVideoSize(int width, int height);
