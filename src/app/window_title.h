// The window's title names the part of the run on screen ("velmora - scene
// 5"), so a task bar or window list tells where the demo is.
#pragma once

#include <string>

// "velmora - intro" for an intro frame, "velmora - scene N" for a scene's.
std::string WindowTitleForFrame(int frame);

// Names the main window after `frame`.
void TitleWindowForFrame(int frame);
