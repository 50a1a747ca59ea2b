// Test support: what the X server shows as the pointer, through XFixes (no
// command-line tool reports it).
#pragma once

#include <string>

// Pixels of the cursor shown now on display `name` (":N") that are not
// fully transparent: 0 for a hidden (blank) cursor, -1 when the display or
// XFixes cannot be reached.
int VisibleCursorPixels(const std::string& name);
