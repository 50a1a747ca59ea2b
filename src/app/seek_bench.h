// How long a seek takes to render its frame, for the --bench report.
#pragma once

struct SeekTimes {
    double coldMs = 0;    // to the last scene right after start-up, nothing ahead known yet
    double warmUpMs = 0;  // learning every scene start, spread over idle time in play
    double worstMs = 0;   // worst seek to any scene or the intro once ready, from any scene
};

// Builds the scenes again (after a run) and times seeks on them.
SeekTimes MeasureSeeks();
