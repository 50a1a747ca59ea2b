/*
 * Builds the short on-screen lines for viewer actions from timeline positions and settings. Only
 * the two Show calls at the end reach the backend's notice and pause-sign calls; the text builders
 * have no side effects.
 */
#include "app/screen_notices.h"

#include <cstdio>

#include "app/timeline.h"
#include "platform/handheld/shell.h"

std::string PlaceOfFrame(int frame)
{
    const int chapter = ChapterOfFrame(frame);
    // Whole tenths of a second, truncated: frame 200 lies at 28449 ms, which is 284 tenths, so it
    // prints as "scene 2 0:28.4".
    const int64_t tenths = FrameTimeMs(frame) / 100;
    char time[24];
    std::snprintf(time, sizeof time, " %d:%02d.%d", static_cast<int>(tenths / 600), static_cast<int>(tenths / 10 % 60),
                  static_cast<int>(tenths % 10));
    return (chapter == 0 ? std::string("intro") : "scene " + std::to_string(chapter)) + time;
}

std::string SeekNotice(int frame) { return PlaceOfFrame(frame); }

std::string StepNotice(int frame) { return "frame " + std::to_string(frame) + "  " + PlaceOfFrame(frame); }

std::string PauseNotice(bool paused) { return paused ? "paused" : "playing"; }

std::string MuteNotice(bool muted) { return muted ? "muted" : "sound on"; }

std::string VolumeNotice(int percent) { return "volume " + std::to_string(percent) + " %"; }

std::string SavedNotice(const std::string& path)
{
    // Either slash counts as a separator, and a path with neither is named whole.
    const size_t slash = path.find_last_of("/\\");
    return "saved " + (slash == std::string::npos ? path : path.substr(slash + 1));
}

std::string PictureNotice(bool remastered) { return remastered ? "remaster" : "exact picture"; }

std::string RenderSizeNotice(double scale)
{
    if (scale >= 1)
        return "rendering at full size";
    // Rounded to the nearest percent, so the 0.375 step reads "38 %".
    return "rendering at " + std::to_string(static_cast<int>(scale * 100 + 0.5)) + " %";
}

void ShowNotice(const std::string& text) { PlatformScreenNotice(text.c_str()); }

void ShowPausedNotice(bool paused)
{
    // The pause sign is set before the notice text is shown.
    PlatformPausedSign(paused);
    ShowNotice(PauseNotice(paused));
}
