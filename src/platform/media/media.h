// Platform media: reading the demo's files safely (regular files only), the
// XM module check on memory, and the two kinds of sound the music can be: a
// module played by libopenmpt and a sound file streamed by libsndfile.
// Calls only the base. Called by the sound stand-in (modules, streams) and
// by the assets' loaders (regular files); the fuzzers reach the module check.
#pragma once

#include "platform/media/module_header.h"
#include "platform/media/music_module.h"
#include "platform/media/regular_file.h"
#include "platform/media/sound_stream.h"
