#include "app/window_title.h"

#include "app/timeline.h"
#include "platform/handheld/shell.h"

std::string WindowTitleForFrame(int frame)
{
    const int chapter = ChapterOfFrame(frame);
    return chapter == 0 ? "velmora - intro" : "velmora - scene " + std::to_string(chapter);
}

// The backend renames its window only when the title changes.
void TitleWindowForFrame(int frame) { PlatformWindowTitle(WindowTitleForFrame(frame).c_str()); }
