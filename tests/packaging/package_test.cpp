// The Debian package as CPack makes it: its control fields, its contents,
// lintian's verdict, and the programs it holds playing the golden run once
// unpacked anywhere. Installing it with apt needs root and changes the
// machine, so that stays a manual check (README, "Install").
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "packaging/packaging_support.h"
#include "support/binary_runner.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Field(const fs::path& deb, const std::string& name)
{
    const Result field = RunCommand("dpkg-deb -f " + Quote(deb.string()) + " " + name);
    std::string value = field.out;
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

bool SlowTestsWanted()
{
    const char* slow = std::getenv("VELMORA_SLOW_TESTS");
    return slow && std::string(slow) == "1";
}

} // namespace

// About half a minute (CPack, then lintian), so only in the release half.
TEST(Package, BuildsLintianCleanAndPlaysFromWhereverItIsUnpacked)
{
    if (!SlowTestsWanted())
        GTEST_SKIP() << "set VELMORA_SLOW_TESTS=1 to build and check the Debian package";
    ScratchDir scratch{"package"};
    const Result cpack = RunCommand(Quote(VELMORA_CPACK) + " --config " +
                                    Quote((BuildDir() / "CPackConfig.cmake").string()) + " -B " + Quote(scratch / "out"));
    ASSERT_EQ(cpack.status, 0) << cpack.out << cpack.err;
    const std::string version = ProjectVersion() + "-1";
    const fs::path deb = scratch.path() / "out" / ("velmora_" + version + "_amd64.deb");
    ASSERT_TRUE(fs::exists(deb)) << cpack.out;

    EXPECT_EQ(Field(deb, "Package"), "velmora");
    EXPECT_EQ(Field(deb, "Version"), version);
    EXPECT_EQ(Field(deb, "Section"), "games");
    EXPECT_EQ(Field(deb, "Recommends"), "ffmpeg");
    const std::string depends = Field(deb, "Depends");
    for (const char* library : {"libc6 ", "libsdl2-2.0-0 ", "libopenmpt0 ", "libsndfile1 ", "libpng16-16 "})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;

    // Every file under /usr, the same set as a plain install.
    std::vector<std::string> packaged;
    for (const std::string& line : Lines(RunCommand("dpkg-deb -c " + Quote(deb.string())).out)) {
        const size_t at = line.find(" ./usr/");
        if (line.rfind("-", 0) == 0 && at != std::string::npos)
            packaged.push_back(line.substr(at + 7));
    }
    std::sort(packaged.begin(), packaged.end());
    EXPECT_EQ(packaged, ExpectedInstalledFiles());

    // Tags of every severity but the overridden ones; "running with root
    // privileges" is lintian's note about the caller, not the package.
    const Result lintian = RunCommand("lintian --info --pedantic " + Quote(deb.string()));
    EXPECT_EQ(lintian.out, "") << lintian.err;
    EXPECT_EQ(lintian.status, 0) << lintian.err;

    ASSERT_EQ(RunCommand("dpkg -x " + Quote(deb.string()) + " " + Quote(scratch / "root")).status, 0);
    fs::create_directory(scratch.path() / "elsewhere");
    const Result run = RunCommand(Quote(scratch / "root/usr/games/velmora") + " --headless --checksums", scratch / "elsewhere");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out), GoldenChecksumLines());
    const Result man = RunCommand("MANWIDTH=80 LANG=C man -l --warnings " + Quote(scratch / "root/usr/share/man/man6/velmora.6.gz"));
    EXPECT_EQ(man.err, "");
    EXPECT_NE(man.out.find("velmora " + ProjectVersion()), std::string::npos);
}
