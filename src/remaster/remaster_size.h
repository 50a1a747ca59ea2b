// The sizes the remaster renders at: even, from the exact frame's 320 x 180
// up to 7680 x 4320. Depends on nothing, so the command line (and its fuzz
// target) can check a size without the renderer.
#pragma once

constexpr int kRemasterMinWidth = 320;
constexpr int kRemasterMinHeight = 180;
constexpr int kRemasterMaxWidth = 7680;
constexpr int kRemasterMaxHeight = 4320;

// Empty when a remaster can be rendered at width x height, else why not
// ("must be even", ...), for the command line's message.
const char* RemasterSizeProblem(int width, int height);

// Pictures a second of the remaster in files (--fps).
constexpr int kRemasterDefaultFps = 60;
constexpr int kRemasterMinFps = 24;
constexpr int kRemasterMaxFps = 240;
