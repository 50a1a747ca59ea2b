// Platform outputs: what a run leaves behind. Frame output writes each
// presented frame as a checksum line or a PNG and counts frames for
// --exit-after; a screenshot saves the picture on screen when the viewer
// asks; recording makes the run a video (ffmpeg in a child process)
// and/or a WAV soundtrack, taking frames through frame output's sink and
// the sound through its own capture clock. Calls the handheld stand-ins
// (surface, clock, sound mix) and the base. Started by PlatformStartup;
// the app reports frames (FramePresented), takes screenshots and finishes
// the recording.
#pragma once

#include "platform/output/frame_output.h"
#include "platform/output/recording.h"
#include "platform/output/screenshot.h"
