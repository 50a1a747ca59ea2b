// How many columns the terminal behind a descriptor shows; 0 when it is no
// terminal or cannot say.
#pragma once

#include <cstddef>

size_t TerminalColumns(int fd);
