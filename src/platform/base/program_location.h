// Where the running program's file is, so its data is found relative to it.
#pragma once

#include <filesystem>

// The program's folder as an absolute path; empty when the system cannot say.
std::filesystem::path ProgramDirectory();
