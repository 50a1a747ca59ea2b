// Platform base: what every role of the layer may use and nothing it may
// not: the log on stderr, printable text, the standard streams, the exit
// latch with the signal handlers, and the display surface's layout. Calls nothing else; every platform role and the
// entry point (ExitSignal) may call it.
#pragma once

#include "platform/base/display_layout.h"
#include "platform/base/exit_latch.h"
#include "platform/base/log.h"
#include "platform/base/printable.h"
#include "platform/base/standard_streams.h"
