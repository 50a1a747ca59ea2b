// Platform base: what every role of the layer may use and nothing it may
// not: the log on stderr, printable text, the standard streams, the exit
// latch with the signal handlers, the viewer's controls (keys and help)
// and the queue of player commands (pause, screenshot, seeking) the
// backend fills and the app empties, the display
// surface's layout and its colours as 8-bit RGB, a picture's pixels, and
// replacing output files whole. Calls nothing else; every platform role,
// the assets and the entry point may call it.
#pragma once

#include "platform/base/display_layout.h"
#include "platform/base/exit_latch.h"
#include "platform/base/log.h"
#include "platform/base/picture_view.h"
#include "platform/base/player_commands.h"
#include "platform/base/player_controls.h"
#include "platform/base/printable.h"
#include "platform/base/replace_files.h"
#include "platform/base/standard_streams.h"
#include "platform/base/surface_rgb.h"
