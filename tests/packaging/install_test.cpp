// `cmake --install` as a user runs it: the tree holds what it should, finds
// its data from wherever it is moved to, and carries no path of the build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packaging/packaging_support.h"
#include "support/binary_runner.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Installs the build into scratch/<name>; false with the reason on failure.
::testing::AssertionResult Install(const ScratchDir& scratch, const std::string& name)
{
    const Result install = RunCommand(Quote(VELMORA_CMAKE) + " --install " + Quote(BuildDir().string()) +
                                      " --prefix " + Quote(scratch / name));
    if (install.status != 0)
        return ::testing::AssertionFailure() << "cmake --install: " << install.err;
    return ::testing::AssertionSuccess();
}

bool Contains(const std::string& haystack, const std::string& needle)
{
    return haystack.find(needle) != std::string::npos;
}

} // namespace

TEST(Install, MovedTreeStillPlaysTheGoldenRunFromAnyDirectory)
{
    ScratchDir scratch{"install"};
    ASSERT_TRUE(Install(scratch, "first"));
    EXPECT_EQ(FilesUnder(scratch.path() / "first"), ExpectedInstalledFiles());
    fs::rename(scratch.path() / "first", scratch.path() / "moved");
    fs::create_directory(scratch.path() / "elsewhere");

    const std::string velmora = Quote(scratch / "moved/games/velmora");
    const Result run = RunCommand(velmora + " --headless --checksums", scratch / "elsewhere");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Lines(run.out), GoldenChecksumLines());

    // --root still overrides, relative to the caller's directory.
    const Result rooted = RunCommand(velmora + " --headless --checksums --exit-after 3 --root ../moved/share/velmora",
                                     scratch / "elsewhere");
    EXPECT_EQ(rooted.status, 0) << rooted.err;
    const std::vector<std::string> golden = GoldenChecksumLines();
    EXPECT_EQ(Lines(rooted.out), std::vector<std::string>(golden.begin(), golden.begin() + 3));

    const Result convert = RunCommand(Quote(scratch / "moved/games/velmora-convert") + " --version");
    EXPECT_EQ(convert.out, "velmora-convert " + ProjectVersion() + "\n");
}

// Compiled-in absolute paths would tie the programs to this build tree.
// A sanitizer build names its source files for its reports; the build that
// is installed and packaged is the release build.
TEST(Install, ProgramsHoldNoPathOfTheBuildOrTheSource)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "sanitizer builds keep source paths for their reports";
#endif
    ScratchDir scratch{"install"};
    ASSERT_TRUE(Install(scratch, "tree"));
    for (const char* program : {"games/velmora", "games/velmora-convert"}) {
        const std::string bytes = ReadAll(scratch.path() / "tree" / program);
        ASSERT_FALSE(bytes.empty()) << program;
        EXPECT_FALSE(Contains(bytes, fs::canonical(BuildDir()).string())) << program;
        EXPECT_FALSE(Contains(bytes, SourceDir().lexically_normal().string())) << program;
    }
}

// Without its data the program says where it looked, with no usage hint:
// the command line was fine.
TEST(Install, MissingDataSaysWhereItLooked)
{
    ScratchDir scratch{"install"};
    ASSERT_TRUE(Install(scratch, "tree"));
    fs::remove_all(scratch.path() / "tree" / "share" / "velmora");
    const Result run = RunCommand(Quote(scratch / "tree/games/velmora") + " --headless --checksums");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_TRUE(Contains(lines[0], "no data set beside the program")) << lines[0];
    EXPECT_TRUE(Contains(lines[0], "'" + (fs::canonical(scratch.path()) / "tree/share/velmora").string() + "'"))
        << lines[0];
    EXPECT_TRUE(Contains(lines[0], "--root DIR")) << lines[0];
}
