// The --bench report of a remastered run: every frame of the timeline
// rendered at one size, unpaced and shown nowhere, timed one by one; per
// scene the median, mean and worst milliseconds and the traces per frame and
// per pixel, the threads, and the process's peak memory.
#pragma once

#include <string>

// Runs the whole timeline at width x height on `threads` threads (the
// platform started headless) and returns the report, as a table or JSON.
std::string RunRemasterBench(int width, int height, int threads, bool json);
