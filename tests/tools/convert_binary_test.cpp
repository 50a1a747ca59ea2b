// velmora-convert as a user runs it: exit status, messages, and outputs that
// are replaced whole or not at all.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/tga_header.h"
#include "assets/texture_converter.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string out, err;
};

class ConvertBinary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The input starts as kTextureTgaBytes zero bytes, and the header from MakeTgaHeader then
        // overwrites its start.
        std::string tga(kTextureTgaBytes, '\0');
        const auto header = MakeTgaHeader(kTextureSize, kTextureSize, false);
        tga.replace(0, header.size(), reinterpret_cast<const char*>(header.data()), header.size());
        // Pixel bytes after the 18-byte TGA header get a varied pattern, truncated to 8 bits: byte
        // 18 holds 126, byte 40 holds 280 mod 256 = 24.
        for (size_t i = 18; i < tga.size(); ++i)
            tga[i] = static_cast<char>(i * 7);
        WriteAll(dir_ / "in.tga", tga);
    }

    // stdoutRedirect: the shell's redirection of stdout; shell: run before
    // the converter, e.g. "umask 027;".
    Outcome Run(const std::vector<std::string>& args, const std::string& stdoutRedirect = ">out.txt",
                const std::string& shell = "") const
    {
        // Without VELMORA_BUILD_DIR, "." is used, and it is resolved after the cd into the scratch
        // directory.
        const char* build = std::getenv("VELMORA_BUILD_DIR");
        // exec puts the converter in the shell's place, so the status std::system returns is the
        // converter's own.
        std::string command = "cd '" + dir_.string() + "' && " + shell + " exec '" + std::string(build ? build : ".") +
                              "/tools/velmora-convert'";
        for (const std::string& a : args)
            command += " '" + a + "'";
        // stdin comes from /dev/null so the converter can never wait on the terminal; stderr
        // always goes to err.txt.
        command += " " + stdoutRedirect + " 2>err.txt </dev/null";
        Outcome outcome;
        const int raw = std::system(command.c_str());
        // A converter killed by a signal is reported as -1, which no test expects.
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.out = ReadAll(dir_ / "out.txt");
        outcome.err = ReadAll(dir_ / "err.txt");
        // Both capture files are removed so that Names() sees only what the converter left, and so
        // the next run starts fresh.
        fs::remove(dir_ / "out.txt");
        fs::remove(dir_ / "err.txt");
        return outcome;
    }

    // What the directory holds, hidden names included.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no order, so the names are sorted to make comparisons with an
        // earlier listing stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchDir scratch_{"convert"};
    // A reference to the scratch directory's path; it relies on scratch_ being declared above it,
    // because members are initialised in declaration order.
    const fs::path& dir_ = scratch_.path();
};

} // namespace

TEST_F(ConvertBinary, ConvertsWithStatus0)
{
    const Outcome run = Run({"in.tga", "out.raw", "out.pal"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("in.tga: "), std::string::npos);
    // Fixed output sizes: a 4096-byte map and a 512-byte palette.
    EXPECT_EQ(fs::file_size(dir_ / "out.raw"), 4096u);
    EXPECT_EQ(fs::file_size(dir_ / "out.pal"), 512u);
}

TEST_F(ConvertBinary, EveryFailureIsOneErrorLineAndStatus1WithOutputsUntouched)
{
    WriteAll(dir_ / "old.raw", "old map");
    WriteAll(dir_ / "old.pal", "old palette");
    fs::create_symlink("in.tga", dir_ / "alias.tga");
    // The FIFO has to exist up front; it is an output that the converter must refuse without
    // opening it for writing, since that would block.
    ASSERT_EQ(mkfifo((dir_ / "fifo.pal").c_str(), 0600), 0);
    const std::vector<std::vector<std::string>> cases = {
        {"missing.tga", "old.raw", "old.pal"},
        {"old.raw", "new.raw", "new.pal"},           // too short for a picture
        {"in.tga", "in.tga", "old.pal"},             // over its own input
        {"in.tga", "old.raw", "alias.tga"},          // the same, through a link
        {"in.tga", "old.raw", "./old.raw"},          // both outputs one file
        {"in.tga", "no/such/dir.raw", "old.pal"},
        {"in.tga", "old.raw", "fifo.pal"},           // nor a FIFO or a device
    };
    // Kept to prove that the cases which name the input as an output leave it byte for byte.
    const std::string input = ReadAll(dir_ / "in.tga");
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2]);
        const Outcome run = Run(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("velmora-convert: error: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(ReadAll(dir_ / "old.raw"), "old map");
        EXPECT_EQ(ReadAll(dir_ / "old.pal"), "old palette");
        EXPECT_EQ(ReadAll(dir_ / "in.tga"), input);
        // Only the too-short-input case names new.raw and new.pal; no case may create them.
        EXPECT_FALSE(fs::exists(dir_ / "new.raw") || fs::exists(dir_ / "new.pal"));
    }
    // After every case has run, no name containing ".tmp" may remain.
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(ConvertBinary, EmptyOrSameOutputNamesAreRefusedAndNothingIsWritten)
{
    WriteAll(dir_ / "map.raw", "old map");
    WriteAll(dir_ / "pal.pal", "old palette");
    fs::create_directory(dir_ / "sub");
    // hard.raw and link.raw both reach pal.pal, one by hard link and one by symlink, so naming
    // either next to pal.pal names one file twice.
    fs::create_hard_link(dir_ / "pal.pal", dir_ / "hard.raw");
    fs::create_symlink("pal.pal", dir_ / "link.raw");
    // The listing taken before the runs; any file created or removed by a refused run would change
    // it.
    const std::vector<std::string> before = Names();
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    const Case cases[] = {
        {{"", "map.raw", "pal.pal"}, "file name is empty"},
        {{"in.tga", "", "pal.pal"}, "file name is empty"},
        {{"in.tga", "map.raw", ""}, "file name is empty"},
        {{"in.tga", "same", "./same"}, "two different files"},
        {{"in.tga", "same", "sub/../same"}, "two different files"},
        {{"in.tga", "./sub/same", "sub//same"}, "two different files"},
        {{"in.tga", "hard.raw", "pal.pal"}, "two different files"},
        {{"in.tga", "link.raw", "pal.pal"}, "two different files"},
        {{"in.tga", "sub/../map.raw", "map.raw"}, "two different files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.args[0] + "' '" + c.args[1] + "' '" + c.args[2] + "'");
        const Outcome run = Run(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("velmora-convert: error: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
        EXPECT_EQ(ReadAll(dir_ / "map.raw"), "old map");
        EXPECT_EQ(ReadAll(dir_ / "pal.pal"), "old palette");
        EXPECT_EQ(Names(), before);
        // sub must stay empty even in the cases whose outputs would be written inside it.
        EXPECT_TRUE(fs::is_empty(dir_ / "sub"));
    }
}

TEST_F(ConvertBinary, ReplacedOutputsKeepTheirModeAndNewOnesFollowTheUmask)
{
    WriteAll(dir_ / "old.raw", "old map");
    WriteAll(dir_ / "old.pal", "old palette");
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(dir_ / "old.raw", ownerOnly);
    fs::permissions(dir_ / "old.pal", ownerOnly);
    // The old names are replaced first, then the new names are created, both under umask 027.
    for (const char* stem : {"old", "new"}) {
        const Outcome run = Run({"in.tga", std::string(stem) + ".raw", std::string(stem) + ".pal"}, ">out.txt", "umask 027;");
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const auto mode = [&](const char* name) { return fs::status(dir_ / name).permissions() & fs::perms::mask; };
    EXPECT_EQ(mode("old.raw"), ownerOnly);
    EXPECT_EQ(mode("old.pal"), ownerOnly);
    // umask 027 clears group write and every bit for others, so a new file ends up as 0640: owner
    // read and write, group read.
    EXPECT_EQ(mode("new.raw"), ownerOnly | fs::perms::group_read);
    EXPECT_EQ(mode("new.pal"), ownerOnly | fs::perms::group_read);
    // The size proves old.raw really was replaced, not merely left alone with its mode.
    EXPECT_EQ(fs::file_size(dir_ / "old.raw"), 4096u);
}

TEST_F(ConvertBinary, LongestFileNamesAreWritten)
{
    // 244 characters each.
    const std::string map = std::string(240, 'm') + ".raw", palette = std::string(240, 'p') + ".pal";
    const Outcome run = Run({"in.tga", map, palette});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fs::file_size(dir_ / map), 4096u);
    EXPECT_EQ(fs::file_size(dir_ / palette), 512u);
    // Apart from the two outputs and the input, nothing such as a temporary under a longer name is
    // left.
    EXPECT_EQ(Names(), (std::vector<std::string>{"in.tga", map, palette}));
}

// A bad command line: one line naming the problem, the usage, status 2,
// and no file touched.
TEST_F(ConvertBinary, BadCommandLinesShowTheReasonAndUsageWithStatus2)
{
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {{}, "velmora-convert: expected 3 file names (IN.tga OUT.raw OUT.pal), got 0"},
        {{"in.tga"}, "velmora-convert: expected 3 file names (IN.tga OUT.raw OUT.pal), got 1"},
        {{"a", "b", "c", "d"}, "velmora-convert: expected 3 file names (IN.tga OUT.raw OUT.pal), got 4"},
        {{"--bogus", "in.tga", "out.raw", "out.pal"}, "velmora-convert: unknown option '--bogus'"},
        {{"in.tga", "-x", "out.pal"}, "velmora-convert: unknown option '-x'"},
        {{"--help=yes"}, "velmora-convert: unknown option '--help=yes'"},
    };
    for (const Case& c : cases) {
        const Outcome run = Run(c.args);
        EXPECT_EQ(run.status, 2) << c.reason;
        // The reason comes first, then the usage on the next line, and all of it on stderr.
        EXPECT_EQ(run.err.rfind(std::string(c.reason) + "\nusage: velmora-convert", 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
        // Run deletes its capture files, so only the input remains when the converter touched
        // nothing.
        EXPECT_EQ(Names(), std::vector<std::string>{"in.tga"});
    }
}

TEST_F(ConvertBinary, HelpAndVersionInLongAndShortForm)
{
    for (const char* option : {"--help", "-h"}) {
        const Outcome help = Run({option});
        EXPECT_EQ(help.status, 0) << option;
        EXPECT_EQ(help.out.rfind("usage: velmora-convert", 0), 0u) << option;
        EXPECT_NE(help.out.find("-V, --version"), std::string::npos) << option;
    }
    for (const char* option : {"--version", "-V"}) {
        const Outcome version = Run({option});
        EXPECT_EQ(version.status, 0) << option;
        EXPECT_EQ(version.out.rfind("velmora-convert ", 0), 0u) << option;
        EXPECT_EQ(version.out.back(), '\n');
        // The version is exactly one line: the only newline is the last character.
        EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << version.out;
    }
}

// After "--" a name that starts with '-' is a file, not an option.
TEST_F(ConvertBinary, DoubleDashLetsNamesStartWithADash)
{
    fs::copy_file(dir_ / "in.tga", dir_ / "-in.tga");
    const Outcome run = Run({"--", "-in.tga", "-out.raw", "-out.pal"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fs::file_size(dir_ / "-out.raw"), 4096u);
    EXPECT_EQ(fs::file_size(dir_ / "-out.pal"), 512u);
}

// stdout that cannot take the report or the usage is a failure with a
// reason; a closed one takes no output file's place.
TEST_F(ConvertBinary, StdoutWriteErrorsAreStatus1AndClosedStdoutTakesNoFile)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"in.tga", "full.raw", "full.pal"}}) {
        SCOPED_TRACE(args[0]);
        // Writes to /dev/full fail with ENOSPC, which the converter must report with strerror's
        // text and status 1.
        const Outcome run = Run(args, ">/dev/full");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "velmora-convert: cannot write to standard output: No space left on device\n");
    }
    const Outcome closed = Run({"in.tga", "out.raw", "out.pal"}, ">&-");
    EXPECT_EQ(closed.status, 0) << closed.err;
    // A run with an ordinary stdout gives the bytes the closed-stdout run must match.
    const Outcome reference = Run({"in.tga", "ref.raw", "ref.pal"});
    EXPECT_EQ(ReadAll(dir_ / "out.raw"), ReadAll(dir_ / "ref.raw"));
    EXPECT_EQ(ReadAll(dir_ / "out.pal"), ReadAll(dir_ / "ref.pal"));
}

// Names with control characters show them as '?' in the report and in errors.
TEST_F(ConvertBinary, ControlCharactersInNamesPrintAsQuestionMarks)
{
    // The name holds an ESC byte followed by "[2J", so a terminal that received it unfiltered
    // would act on it.
    fs::copy_file(dir_ / "in.tga", dir_ / "in\x1b[2J.tga");
    const Outcome report = Run({"in\x1b[2J.tga", "out.raw", "out.pal"});
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.out.rfind("in?[2J.tga: ", 0), 0u) << report.out;
    const Outcome missing = Run({"no\x1b[2J.tga", "out.raw", "out.pal"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no?[2J.tga"), std::string::npos) << missing.err;
    // The raw ESC byte must appear nowhere in the error, not just be accompanied by a '?'.
    EXPECT_EQ(missing.err.find('\x1b'), std::string::npos) << missing.err;
}
