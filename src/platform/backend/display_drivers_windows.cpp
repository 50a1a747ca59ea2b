/*
 * On Windows the one display driver is the desktop; unsetting clears the variable.
 */
#include "platform/backend/display_drivers.h"

#include <windows.h>

std::vector<std::pair<const char*, std::string>> DisplayDrivers() { return {{"windows", "the Windows desktop"}}; }

void UnsetEnvironmentValue(const char* name) { SetEnvironmentVariableA(name, nullptr); }
