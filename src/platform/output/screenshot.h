// The picture on screen saved at the viewer's request: the whole display
// surface, or the picture shown instead of it (handheld/picture.h), as a
// PNG, byte for byte what --frames writes for the same frame, named
// velmora-NNNN.png after the frame number, or velmora-NNNN-2.png, -3 and so
// on when that name is taken. An existing file is never replaced.
#pragma once

#include <cstdint>
#include <string>

// Called by the app when the viewer asks, with the display surface (a test
// may pass a surface of its own, which is saved as it is). Writes into
// `directory`; returns the path written, or an empty string after one
// warning naming the file and the reason.
std::string SaveScreenshot(const uint8_t* surface, int frame, const std::string& directory = ".");
