// Shared by the tests of what gets installed and packaged: where the build
// and the source are, what a full run must print, and what an installed
// tree holds.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

std::filesystem::path BuildDir();   // $VELMORA_BUILD_DIR
std::filesystem::path SourceDir();  // the checkout
std::string ProjectVersion();       // the CMake project's version, "X.Y.Z"

// The 419 lines of tests/app/golden/default_data_run.txt.
std::vector<std::string> GoldenChecksumLines();

// Every file an installed tree holds, relative to its prefix, sorted.
std::vector<std::string> ExpectedInstalledFiles();
// The regular files under root, relative to it, sorted.
std::vector<std::string> FilesUnder(const std::filesystem::path& root);

// Width and height of a PNG file; {0, 0} when it is not one.
std::pair<int, int> PngSize(const std::filesystem::path& path);
