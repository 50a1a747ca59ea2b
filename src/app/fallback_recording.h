// Where a bare `velmora` with no display records the demo instead: a new
// file in the current directory, never one that is already there.
#pragma once

#include <string>

// The absolute path of "velmora.mp4" in directory, or of the first free name
// of "velmora-2.mp4", "velmora-3.mp4", ...; empty when every one of them up
// to kFallbackRecordingTries is taken (a file, a folder or a link, even a
// dangling one) or the directory cannot be named.
std::string FreeFallbackRecording(const std::string& directory = ".");

constexpr int kFallbackRecordingTries = 999;
