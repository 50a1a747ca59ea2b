// ./run as a user calls it from another directory: relative paths are the
// caller's and stdout carries the program's output alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "packaging/packaging_support.h"
#include "support/binary_runner.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

// ./run builds build/ in the checkout, so only the release half, which
// tests that tree, runs it (it is already built then: nothing to build).
TEST(RunScript, KeepsTheCallersDirectoryAndAQuietStdout)
{
    const char* slow = std::getenv("VELMORA_SLOW_TESTS");
    if (!slow || std::string(slow) != "1" || fs::canonical(BuildDir()) != fs::canonical(SourceDir() / "build"))
        GTEST_SKIP() << "runs in the release half of ./test (VELMORA_SLOW_TESTS=1, build/)";
    ScratchDir scratch{"run"};
    const Result run = RunCommand(Quote((SourceDir() / "run").string()) +
                                      " --headless --checksums --exit-after 3 --frames shots >sums.txt",
                                  scratch.path().string());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> golden = GoldenChecksumLines();
    EXPECT_EQ(Lines(ReadAll(scratch.path() / "sums.txt")), std::vector<std::string>(golden.begin(), golden.begin() + 3));
    EXPECT_TRUE(fs::exists(scratch.path() / "shots" / "frame-0002.png"));
    EXPECT_FALSE(fs::exists(SourceDir() / "shots"));
}
