// The application: the program's entry (AppMain), its window and the display
// layout, the demo driver with its playlist and exit key, the intro, the
// music calls, the timeline with the live player's clock and keys, and the
// Linux command line that sets up the platform layer. Owns the frame buffer and the grids' allocation (the globals
// themselves belong to the render state).
#pragma once

#include "app/command_line.h"
#include "app/demo_driver.h"
#include "app/display.h"
#include "app/intro.h"
#include "app/music.h"
#include "app/play_plan.h"
#include "app/playback.h"
#include "app/player_clock.h"
#include "app/command_answers.h"
#include "app/timeline.h"

// The process entry of the demo: allocates the frame buffer and texture
// grids, opens display and input, makes the full-screen window, hides the
// task bar, runs the demo and gives the screen back. previousInstance and
// commandLine are ignored. Returns 0.
int AppMain(void* instance, void* previousInstance, const char* commandLine, int showMode,
            const FrameWatcher& watcher = {}, const PlayPlan& plan = {});

// Registers the main window's class: style 3, white stock brush, no icon,
// cursor or menu.
void RegisterWindowClass(void* instance, const char* className);

// The Linux entry point behind main(): parses the command line, starts the
// platform layer and runs AppMain. Exit status 0 for a run (finished or quit,
// SIGINT and SIGTERM quitting as Escape does), 2 for a bad command line or
// unusable set-up, 1 when the display cannot be opened or an output failed,
// 128 + the signal when a signal stopped a recording or any signal but
// SIGINT and SIGTERM ended a run (after cleaning up). A run whose
// stdout closes under --checksums gives the screen back and then ends the
// process by SIGPIPE.
int VelmoraMain(int argc, const char* const* argv);
