// Text that came from outside (a path, a name typed by the user) shown on
// the terminal: control characters would break the one-line message or
// drive the terminal, so each shows as '?'. Printable text is unchanged.
#pragma once

#include <string>

std::string Printable(std::string text);
