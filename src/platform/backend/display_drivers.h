// Which of SDL's video drivers reach the display the environment names, in
// the order to try them, each with how a message names that display
// ("display \":0\""). A null driver is a display named but not to be tried.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<const char*, std::string>> DisplayDrivers();

// Takes a variable out of the environment (set but empty still counts for SDL).
void UnsetEnvironmentValue(const char* name);
