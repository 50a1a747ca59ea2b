// Writing output files so that a failure never leaves a partial or half-new
// set behind: each file is written beside its target and renamed over it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using OutputFile = std::pair<std::string, std::vector<uint8_t>>;  // host path, contents

// Writes every file, then renames them into place in the given order. A
// target that exists must be a regular file (after symbolic links) and keeps
// its permissions. On any failure every target is left as it was and the
// reason is returned; empty on success.
std::string WriteFilesReplacing(const std::vector<OutputFile>& files);
