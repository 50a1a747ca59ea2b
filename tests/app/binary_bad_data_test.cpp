// The velmora binary with each data file damaged in each way a user could
// damage it. Every run plays to the end with status 0; the damage gets one
// warning naming the file and what is wrong, and what could not be read
// plays as zero.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/output/frame_output.h"
#include "support/binary_runner.h"
#include "support/demo_fixture.h"

namespace fs = std::filesystem;

namespace {

enum class Damage { kMissing, kEmpty, kTruncated, kLonger, kDirectory, kUnreadable, kRandom, kLyingHeader, kCutShort };

const char* Name(Damage d)
{
    static const char* const names[] = {"missing", "empty", "truncated", "longer", "a directory", "unreadable",
                                        "random bytes", "lying header", "cut short"};
    return names[static_cast<int>(d)];
}

void Damage(const fs::path& file, enum Damage damage)
{
    const std::string bytes = ReadAll(file);
    std::string changed = bytes;
    switch (damage) {
    case Damage::kMissing:
        fs::remove(file);
        return;
    case Damage::kEmpty:
        changed.clear();
        break;
    case Damage::kTruncated:
        changed.resize(bytes.size() / 2);
        break;
    case Damage::kCutShort:
        changed.resize(bytes.size() - 3);
        break;
    case Damage::kLonger:
        changed.append(100, '\xEE');
        break;
    case Damage::kDirectory:
        fs::remove(file);
        fs::create_directory(file);
        return;
    case Damage::kUnreadable:
        chmod(file.c_str(), 0);
        return;
    case Damage::kRandom: {
        std::mt19937 random(12345);
        for (char& c : changed)
            c = static_cast<char>(random());
        break;
    }
    case Damage::kLyingHeader:
        changed[2] = 10;   // run-length compressed,
        changed[16] = 24;  // 24 bits per pixel
        break;
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << changed;
}

struct Case {
    const char* file;
    enum Damage damage;
    const char* reason;  // in the one warning; null: no warning, the data is valid as it stands
};

const char* const kTga[] = {"a1.tga", "a2.tga"};
const char* const kTexture[] = {"floor.raw", "floor.pal", "wall.raw", "wall.pal"};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const char* f : kTga) {
        cases.push_back({f, Damage::kMissing, "cannot open: No such file or directory; loaded as all zero"});
        cases.push_back({f, Damage::kEmpty, "short file, 0 of 53138 bytes"});
        cases.push_back({f, Damage::kTruncated, "short file, 26569 of 53138 bytes; the rest is zero-filled"});
        // A TGA file may carry more after its pixels.
        cases.push_back({f, Damage::kLonger, nullptr});
        cases.push_back({f, Damage::kDirectory, "is a directory"});
        cases.push_back({f, Damage::kUnreadable, "cannot open: Permission denied"});
        cases.push_back({f, Damage::kRandom, "header disagrees with the 320 x 83 16-bit layout"});
        cases.push_back({f, Damage::kLyingHeader, "(image type 10, not uncompressed true-colour (2), 24 bits per pixel"});
    }
    for (const char* f : kTexture) {
        const bool map = fs::path(f).extension() == ".raw";
        const std::string size = map ? "4096" : "512";
        cases.push_back({f, Damage::kMissing, "cannot open: No such file or directory; loaded as all zero"});
        cases.push_back({f, Damage::kEmpty, map ? "short file, 0 of 4096 bytes" : "short file, 0 of 512 bytes"});
        cases.push_back({f, Damage::kTruncated, map ? "short file, 2048 of 4096 bytes" : "short file, 256 of 512 bytes"});
        cases.push_back({f, Damage::kLonger, map ? "long file, 4196 bytes where the format has 4096"
                                                 : "long file, 612 bytes where the format has 512"});
        cases.push_back({f, Damage::kDirectory, "is a directory"});
        cases.push_back({f, Damage::kUnreadable, "cannot open: Permission denied"});
        // Every byte is a valid palette index or colour: nothing to notice.
        cases.push_back({f, Damage::kRandom, nullptr});
    }
    const char* xm = "murmelin.xm";
    const char* notMusic = "not an XM module (no extended-module header), nor a sound file";
    cases.push_back({xm, Damage::kMissing, "cannot open: No such file or directory; playing without music"});
    cases.push_back({xm, Damage::kEmpty, notMusic});
    cases.push_back({xm, Damage::kTruncated, notMusic});
    cases.push_back({xm, Damage::kCutShort, "module cut short, 342 of at least 345 bytes"});
    // A module has no fixed length; what follows its samples is not read.
    cases.push_back({xm, Damage::kLonger, nullptr});
    cases.push_back({xm, Damage::kDirectory, "is a directory, not a file; playing without music"});
    cases.push_back({xm, Damage::kUnreadable, "cannot open: Permission denied; playing without music"});
    cases.push_back({xm, Damage::kRandom, notMusic});
    return cases;
}

// The sound calls of a --trace run, without the per-frame ones.
std::vector<std::string> SoundCalls(const std::string& err)
{
    std::vector<std::string> calls;
    for (const std::string& line : Lines(err))
        if (line.rfind("velmora: FSOUND_", 0) == 0 || line.rfind("velmora: FMUSIC_", 0) == 0)
            calls.push_back(line.substr(9));
    return calls;
}

} // namespace

// One test per file, so the runs spread over the test jobs.
class BinaryBadData : public ::testing::TestWithParam<const char*> {};

TEST_P(BinaryBadData, EveryDamageGetsOneWarningAndTheRunPlaysToTheEnd)
{
    const std::string launcher = UnprivilegedLauncher();
    const std::vector<std::string> intact = Lines(RunVelmora({"--headless", "--checksums", "--root", DataRoot().path()}).out);
    ASSERT_EQ(intact.size(), 419u);
    // Checksums of the first run in which the file gave nothing at all.
    std::vector<std::string> nothingRead;

    for (const Case& c : Cases()) {
        if (std::string(c.file) != GetParam())
            continue;
        SCOPED_TRACE(std::string(c.file) + " " + Name(c.damage));
        if (c.damage == Damage::kUnreadable && launcher.empty()) {
            ADD_FAILURE() << "running as root without setpriv: no way to make a file unreadable";
            continue;
        }
        DataRoot root;
        OpenToOthers(root.path());
        const fs::path file = fs::path(root.path()) / "My Documents" / "Data" / c.file;
        Damage(file, c.damage);
        const bool music = std::string(c.file) == "murmelin.xm";
        std::vector<std::string> args = {"--headless", "--checksums", "--root", root.path()};
        if (music)
            args.push_back("--trace");
        const Result run = RunVelmora(args, "", "", c.damage == Damage::kUnreadable ? launcher : "");

        EXPECT_EQ(run.status, 0) << run.err.substr(0, 2000);
        const std::vector<std::string> checksums = Lines(run.out);
        EXPECT_EQ(checksums.size(), 419u) << "the run plays to the end";
        const std::vector<std::string> warnings = Warnings(run.err);
        if (!c.reason) {
            EXPECT_TRUE(warnings.empty()) << run.err.substr(0, 2000);
        } else {
            ASSERT_EQ(warnings.size(), 1u) << run.err.substr(0, 2000);
            const std::string& w = warnings[0];
            EXPECT_EQ(w.rfind("velmora: warning: \\My Documents\\Data\\" + std::string(c.file) + " (" + file.string() + "): ", 0), 0u) << w;
            EXPECT_NE(w.find(c.reason), std::string::npos) << w;
        }
        if (!music && c.damage == Damage::kLonger) {
            EXPECT_EQ(checksums, intact) << "bytes after the format are ignored";
        }
        if (!music && (c.damage == Damage::kMissing || c.damage == Damage::kEmpty || c.damage == Damage::kDirectory ||
                       c.damage == Damage::kUnreadable)) {
            // Nothing read is nothing read, however it came about: the same zero-filled block.
            if (nothingRead.empty())
                nothingRead = checksums;
            EXPECT_EQ(checksums, nothingRead) << "differs from the other runs without " << c.file;
            // No scene of the playlist uses the wall texture (slot 1).
            if (std::string(c.file).rfind("wall.", 0) != 0) {
                EXPECT_NE(checksums, intact);
            }
        }
        if (music) {
            // Music damage never changes a picture, and the calls follow the
            // prescribed sequence: the module if it loads, else the stream, else silence.
            EXPECT_EQ(checksums, intact);
            const bool loads = c.damage == Damage::kLonger || c.damage == Damage::kCutShort;
            const std::string song = loads ? "song" : "null";
            std::vector<std::string> expected = {
                "FSOUND_SetMixer(8)",
                "FSOUND_Init(22050, 16, 0)",
                "FMUSIC_LoadSong(\"\\My Documents\\Data\\murmelin.xm\") = " + song,
            };
            if (loads)
                expected.push_back("FMUSIC_SetMasterVolume(song, 128)");
            else
                expected.push_back("FSOUND_Stream_OpenFile(\"\\My Documents\\Data\\murmelin.xm\", 8233, 0) = null");
            for (const std::string& call : {"FMUSIC_PlaySong(" + song + ")", std::string("FSOUND_Stream_Play(-1, null) = -1"),
                                            "FMUSIC_SetOrder(" + song + ", 7)", "FMUSIC_FreeSong(" + song + ")",
                                            std::string("FSOUND_Stream_Close(null)"), std::string("FSOUND_Close()")})
                expected.push_back(call);
            EXPECT_EQ(SoundCalls(run.err), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DataFiles, BinaryBadData,
                         ::testing::Values("a1.tga", "a2.tga", "floor.raw", "floor.pal", "wall.raw", "wall.pal",
                                           "murmelin.xm"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name[name.find('.')] = '_';
                             return name;
                         });
