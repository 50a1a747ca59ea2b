// What a run plays of the timeline: a range of frames, once or over and over.
#pragma once

#include "app/timeline.h"
#include "remaster/remaster_size.h"

struct RemasterPlan {
    bool on = false;
    int width = 0;    // 0: the window's pixel size when there is one, else 1920 x 1080
    int height = 0;
    int threads = 0;  // 0: every core
    // Pictures between the timeline's frames: at the screen's refresh when
    // played, `fps` a second of the timeline in files and recordings.
    int fps = kRemasterDefaultFps;
};

struct PlayPlan {
    int firstFrame = 0;               // --from, or a --scene's first frame
    int lastFrame = kDemoFrames - 1;  // --to, inclusive
    bool loop = false;                // --loop: after lastFrame, firstFrame again, until quit
    // Keep a copy of the render history at each scene start (about 8 MB), so
    // that a seek backward costs at most one scene's replay. Needed for
    // --loop and for seeking in the player.
    bool seekable = false;
    RemasterPlan remaster;            // --remaster: the frames traced again at their own size
};
