// `cmake --install` as a user runs it: the tree holds what it should, finds
// its data from wherever it is moved to, and carries no path of the build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

// A build that is not complete (here: configured, nothing built) installs
// nothing, and says what is missing and how to build it.
TEST(Install, AnIncompleteBuildInstallsNothing)
{
    ScratchDir scratch{"install"};
    const Result configure = RunCommand(Quote(VELMORA_CMAKE) + " -S " + Quote(SourceDir().string()) + " -B " +
                                        Quote(scratch / "unbuilt") + " -G Ninja -DCMAKE_BUILD_TYPE=Release");
    ASSERT_EQ(configure.status, 0) << configure.err;
    const Result install = RunCommand(Quote(VELMORA_CMAKE) + " --install " + Quote(scratch / "unbuilt") +
                                      " --prefix " + Quote(scratch / "prefix"));
    EXPECT_NE(install.status, 0);
    EXPECT_TRUE(Contains(install.err, "nothing was installed: the build is not complete")) << install.err;
    EXPECT_TRUE(Contains(install.err, "tools/velmora-convert\n")) << install.err;
    EXPECT_TRUE(Contains(install.err, "--target velmora_installable")) << install.err;
    EXPECT_FALSE(fs::exists(scratch.path() / "prefix"));
}

namespace {

// The lines of the README's code block that follows `intro`.
std::vector<std::string> ReadmeBlockAfter(const std::string& intro)
{
    const std::string readme = ReadAll(SourceDir() / "README.md");
    const size_t at = readme.find(intro);
    if (at == std::string::npos)
        return {};
    const size_t open = readme.find("```\n", at);
    const size_t close = readme.find("\n```", open + 4);
    if (open == std::string::npos || close == std::string::npos)
        return {};
    return Lines(readme.substr(open + 4, close - open - 4 + 1));
}

} // namespace

// What a person does in a fresh checkout: ./run, then the README's install
// into a prefix, exactly as written (~ is a scratch home). The checkout is
// built from nothing, so this runs only with VELMORA_SLOW_TESTS.
TEST(InstallSlow, TheReadmesInstallWorksRightAfterRun)
{
    const char* slow = std::getenv("VELMORA_SLOW_TESTS");
    if (!slow || std::string(slow) != "1")
        GTEST_SKIP() << "set VELMORA_SLOW_TESTS=1 to build a fresh checkout";
    const std::vector<std::string> block = ReadmeBlockAfter("Or into any prefix, without a package:");
    ASSERT_EQ(block.size(), 2u);
    const std::string installLine = block[0];
    ASSERT_EQ(installLine.rfind("cmake --install build --prefix ~/", 0), 0u) << installLine;

    ScratchDir scratch{"install"};
    const fs::path checkout = scratch.path() / "checkout";
    const fs::path home = scratch.path() / "home";
    fs::create_directories(checkout);
    fs::create_directories(home);
    const Result copy = RunCommand("tar -C " + Quote(SourceDir().string()) +
                                   " --exclude=./build --exclude='./build-*' --exclude=./.git -cf - . | tar -C " +
                                   Quote(checkout.string()) + " -xf -");
    ASSERT_EQ(copy.status, 0) << copy.err;

    // Exported first: ~ is expanded before a command's own assignments apply.
    const std::string asUser = "export HOME=" + Quote(home.string()) + "; ";
    const Result run = RunCommand(asUser + "./run --headless --checksums --exit-after 3", checkout.string());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> golden = GoldenChecksumLines();
    EXPECT_EQ(Lines(run.out), std::vector<std::string>(golden.begin(), golden.begin() + 3));

    const Result install = RunCommand(asUser + installLine, checkout.string());
    ASSERT_EQ(install.status, 0) << install.err;
    const fs::path prefix = home / installLine.substr(installLine.find("~/") + 2);
    EXPECT_EQ(FilesUnder(prefix), ExpectedInstalledFiles());
    const Result installed = RunCommand(Quote((prefix / "games/velmora").string()) + " --headless --checksums");
    EXPECT_EQ(installed.status, 0) << installed.err;
    EXPECT_EQ(Lines(installed.out), golden);

    // One file short of the whole set: nothing goes to a new prefix.
    fs::remove(checkout / "build/tools/velmora-convert");
    const Result partial = RunCommand(asUser + "cmake --install build --prefix ~/partial", checkout.string());
    EXPECT_NE(partial.status, 0);
    EXPECT_TRUE(Contains(partial.err, "tools/velmora-convert")) << partial.err;
    EXPECT_FALSE(fs::exists(home / "partial"));
}
