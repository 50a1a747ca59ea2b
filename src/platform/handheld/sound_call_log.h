// The sound calls as one line each ("FMUSIC_PlaySong(song)"), for a test's
// log (sound_test_hooks.h) and for --trace on stderr. Only the program's
// thread writes it.
#pragma once

// Appends the line to the test's log, if one is set, and traces it.
void LogSoundCall(const char* format, ...) __attribute__((format(printf, 1, 2)));
