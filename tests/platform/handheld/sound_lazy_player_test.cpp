// Headless or muted, nothing may ever mix the music, so the module's player
// is built only when something does. These tests hold the deferred load to
// what building at once gives: the same verdicts and messages, the same
// samples after the same calls.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/handheld/device_files.h"
#include "platform/handheld/sound.h"
#include "platform/handheld/sound_mixer.h"
#include "platform/handheld/sound_test_hooks.h"
#include "platform/media/module_header.h"
#include "platform/output/sound_capture.h"
#include "support/platform_fixtures.h"

namespace {

constexpr const char* kMusicPath = "\\My Documents\\Data\\murmelin.xm";

std::vector<uint8_t> DefaultModule()
{
    const char* build = std::getenv("VELMORA_BUILD_DIR");
    std::ifstream file(std::string(build ? build : ".") + "/data/My Documents/Data/murmelin.xm", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

void Put16(std::vector<uint8_t>& bytes, size_t at, unsigned value)
{
    bytes[at] = value & 0xff;
    bytes[at + 1] = (value >> 8) & 0xff;
}

// What the library itself says when asked to build a player for the bytes,
// and its reason when it refuses.
struct LibraryVerdict {
    bool plays = false;
    std::string message;
};

LibraryVerdict AskTheLibrary(const std::vector<uint8_t>& bytes)
{
    int error = 0;
    const char* message = nullptr;
    openmpt_module* player = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                                nullptr, openmpt_error_func_ignore, nullptr, &error,
                                                                &message, nullptr);
    LibraryVerdict verdict;
    verdict.plays = player != nullptr;
    verdict.message = message ? message : "rejected by the player";
    openmpt_free_string(message);
    if (player)
        openmpt_module_destroy(player);
    return verdict;
}

// What the program sees of one start of the music.
struct LoadOutcome {
    bool song = false;
    bool builtAtLoad = false;
    std::string messages;  // stderr
};

class LazyPlayerTest : public DeviceRootTest {
protected:
    // The program's start and stop, with a recording listening (the player
    // is built at once) or with nobody listening.
    LoadOutcome StartAndStop(const std::vector<uint8_t>& bytes, bool listened)
    {
        WriteBytes(MusicFile(), bytes);
        std::optional<SoundCapture> capture;
        if (listened)
            capture.emplace([](const int16_t*, int) {});
        testing::internal::CaptureStderr();
        FSOUND_Init(22050, 16, 0);
        MusicModule* song = FMUSIC_LoadSong(kMusicPath);
        SoundStream* stream = song ? nullptr : FSOUND_Stream_OpenFile(kMusicPath, 8233, 0);
        LoadOutcome outcome;
        outcome.song = song != nullptr;
        outcome.builtAtLoad = SongPlayerBuilt(song);
        outcome.messages = testing::internal::GetCapturedStderr();
        FMUSIC_FreeSong(song);
        FSOUND_Stream_Close(stream);
        FSOUND_Close();
        return outcome;
    }
};

struct ModuleCase {
    std::string what;
    std::vector<uint8_t> bytes;
};

// The default module and damaged versions of it: cut at many lengths, header
// fields out of range, noise after a sound header, and no XM at all.
std::vector<ModuleCase> DamagedModules(const std::vector<uint8_t>& good)
{
    std::vector<ModuleCase> cases = {{"whole module", good}};
    const size_t headerEnd = 60 + Le32(good, 60);
    for (size_t cut : {size_t{0}, size_t{16}, size_t{37}, size_t{63}, size_t{64}, size_t{80}, headerEnd - 1, headerEnd,
                       headerEnd + 5, headerEnd + 400, size_t{5000}, good.size() / 2, good.size() - 1})
        cases.push_back({"cut at " + std::to_string(cut), std::vector<uint8_t>(good.begin(), good.begin() + cut)});
    struct {
        const char* field;
        size_t at;
        unsigned value;
    } fields[] = {
        {"version", 58, 0x0102},     {"song length", 64, 0},       {"song length", 64, 0xFFFF},
        {"restart", 66, 0xFFFF},     {"channels", 68, 0},          {"channels", 68, 33},
        {"channels", 68, 0xFFFF},    {"patterns", 70, 0xFFFF},     {"instruments", 72, 0xFFFF},
        {"flags", 74, 0xFFFF},       {"tempo", 76, 0},             {"tempo", 76, 0xFFFF},
        {"bpm", 78, 0},              {"bpm", 78, 0xFFFF},          {"header size", 60, 20},
        {"header size", 60, 0xFFFF},
    };
    for (const auto& f : fields) {
        std::vector<uint8_t> bytes = good;
        Put16(bytes, f.at, f.value);
        cases.push_back({std::string(f.field) + " " + std::to_string(f.value), bytes});
    }
    std::mt19937 noise(2024);
    for (size_t keep : {headerEnd, headerEnd + 9, size_t{20000}}) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + keep);
        for (int i = 0; i < 30000; ++i)
            bytes.push_back(static_cast<uint8_t>(noise()));
        cases.push_back({"noise after " + std::to_string(keep) + " good bytes", bytes});
    }
    std::vector<uint8_t> noiseOnly(4096);
    for (uint8_t& b : noiseOnly)
        b = static_cast<uint8_t>(noise());
    cases.push_back({"noise", noiseOnly});
    // A module format the library plays, but not an XM.
    std::vector<uint8_t> otherFormat(1084 + 1024, 0);
    std::copy_n("M.K.", 4, otherFormat.begin() + 1080);
    cases.push_back({"other module format", otherFormat});
    return cases;
}

} // namespace

TEST_F(LazyPlayerTest, VerdictsAndMessagesAreThoseOfBuildingThePlayer)
{
    const std::vector<uint8_t> good = DefaultModule();
    ASSERT_GT(good.size(), 100000u) << "the build's default module (VELMORA_BUILD_DIR)";
    int played = 0, refusedByLibrary = 0, notXm = 0;
    for (const ModuleCase& c : DamagedModules(good)) {
        SCOPED_TRACE(c.what);
        const bool xm = IsXmHeader(c.bytes.data(), c.bytes.size());
        const LibraryVerdict library = AskTheLibrary(c.bytes);
        const LoadOutcome lazy = StartAndStop(c.bytes, false);
        const LoadOutcome eager = StartAndStop(c.bytes, true);

        EXPECT_EQ(lazy.song, xm && library.plays);
        EXPECT_EQ(lazy.messages, eager.messages);
        EXPECT_EQ(lazy.song, eager.song);
        EXPECT_FALSE(lazy.builtAtLoad) << "nobody listens";
        EXPECT_EQ(eager.builtAtLoad, eager.song) << "a recording listens";
        if (xm && !library.plays) {
            EXPECT_NE(lazy.messages.find("not a playable module: " + library.message), std::string::npos)
                << lazy.messages;
        }
        played += xm && library.plays;
        refusedByLibrary += xm && !library.plays;
        notXm += !xm;
    }
    // The table must keep all three outcomes to prove anything.
    EXPECT_GT(played, 3);
    EXPECT_GT(refusedByLibrary, 0);
    EXPECT_GT(notXm, 3);
}

TEST_F(LazyPlayerTest, LateBuiltPlayerSoundsLikeOneBuiltAtOnce)
{
    const std::vector<uint8_t> good = DefaultModule();
    WriteBytes(MusicFile(), good);
    constexpr int kRate = 48000;  // what a recording mixes at
    constexpr int kFrames = kRate * 2;
    // Past the jumps worth remembering the player is built; the last lands on it.
    std::vector<int> manyJumps(69, 2);
    manyJumps.push_back(4);
    struct {
        const char* what;
        int volume;
        std::vector<int> orders;
        bool builtByTheCalls;
    } cases[] = {
        {"no jump", 128, {}, false},
        {"the demo's jump", 128, {7}, false},
        {"two jumps", 128, {3, 7}, false},
        {"a jump past the end after one inside", 128, {5, 250}, false},
        {"half volume", 64, {7}, false},
        {"more jumps than are worth remembering", 128, manyJumps, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int16_t> samples[2];
        for (bool listened : {true, false}) {
            std::optional<SoundCapture> capture;
            if (listened)
                capture.emplace([](const int16_t*, int) {});
            FSOUND_Init(kRate, 16, 0);
            ASSERT_EQ(SoundMixRate(), kRate);
            MusicModule* song = FMUSIC_LoadSong(kMusicPath);
            ASSERT_NE(song, nullptr);
            FMUSIC_SetMasterVolume(song, c.volume);
            FMUSIC_PlaySong(song);
            for (int order : c.orders)
                FMUSIC_SetOrder(song, order);
            capture.reset();
            EXPECT_EQ(SongPlayerBuilt(song), listened || c.builtByTheCalls);
            std::vector<int16_t>& out = samples[listened];
            out.resize(static_cast<size_t>(kFrames) * 2);
            MixSound(out.data(), kFrames);
            EXPECT_TRUE(SongPlayerBuilt(song)) << "mixing builds it";
            FMUSIC_FreeSong(song);
            FSOUND_Close();
        }
        EXPECT_TRUE(samples[0] == samples[1]);
        EXPECT_NE(std::count(samples[0].begin(), samples[0].end(), 0), static_cast<long>(samples[0].size()))
            << "the music is heard";
    }
}

TEST_F(LazyPlayerTest, AskingThePositionBuildsThePlayerAtTheJump)
{
    WriteBytes(MusicFile(), DefaultModule());
    FSOUND_Init(22050, 16, 0);
    MusicModule* song = FMUSIC_LoadSong(kMusicPath);
    ASSERT_NE(song, nullptr);
    FMUSIC_PlaySong(song);
    FMUSIC_SetOrder(song, 7);
    EXPECT_FALSE(SongPlayerBuilt(song));
    EXPECT_EQ(SongOrderPosition(song), 7);
    EXPECT_TRUE(SongPlayerBuilt(song));
    FMUSIC_FreeSong(song);
    EXPECT_FALSE(SongPlayerBuilt(song)) << "freed";
    FSOUND_Close();
}

TEST_F(LazyPlayerTest, SongNeverMixedIsFreedWithoutAPlayer)
{
    WriteBytes(MusicFile(), DefaultModule());
    std::vector<std::string> calls;
    SetSoundCallLog(&calls);
    FSOUND_Init(22050, 16, 0);
    MusicModule* song = FMUSIC_LoadSong(kMusicPath);
    ASSERT_NE(song, nullptr);
    FMUSIC_SetMasterVolume(song, 128);
    FMUSIC_PlaySong(song);
    FMUSIC_SetOrder(song, 7);
    EXPECT_FALSE(SongPlayerBuilt(song));
    EXPECT_TRUE(FMUSIC_FreeSong(song));
    FSOUND_Close();
    SetSoundCallLog(nullptr);
    const std::vector<std::string> expected = {
        "FSOUND_Init(22050, 16, 0)",
        "FMUSIC_LoadSong(\"\\My Documents\\Data\\murmelin.xm\") = song",
        "FMUSIC_SetMasterVolume(song, 128)",
        "FMUSIC_PlaySong(song)",
        "FMUSIC_SetOrder(song, 7)",
        "FMUSIC_FreeSong(song)",
        "FSOUND_Close()",
    };
    EXPECT_EQ(calls, expected);
}

namespace {

size_t AddressSpaceBytes()
{
    std::ifstream status("/proc/self/statm");
    size_t pages = 0;
    status >> pages;
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Exit codes of the child below.
enum LateFailure { kThrownOnceThenSilent = 0, kNotLoaded, kBuiltAnyway, kNotSilent, kWarnings, kStillHasPosition, kNotThrown };

LateFailure BuildPlayerWithoutMemory()
{
    FSOUND_Init(22050, 16, 0);
    MusicModule* song = FMUSIC_LoadSong(kMusicPath);
    if (!song)
        return kNotLoaded;
    FMUSIC_PlaySong(song);
    std::vector<int16_t> out(4410 * 2, 1);
    // The death test holds gtest's own capture of stderr.
    std::FILE* captured = std::tmpfile();
    const int savedStderr = dup(2);
    dup2(fileno(captured), 2);
    rlimit limit;
    getrlimit(RLIMIT_AS, &limit);
    const rlimit tight = {AddressSpaceBytes() + (64u << 10), limit.rlim_max};
    setrlimit(RLIMIT_AS, &tight);
    bool thrown = false;
    try {
        MixSound(out.data(), 4410);
    } catch (const std::bad_alloc&) {
        thrown = true;
    }
    std::fill(out.begin(), out.end(), 1);
    MixSound(out.data(), 4410);
    const int position = SongOrderPosition(song);
    const bool built = SongPlayerBuilt(song);
    setrlimit(RLIMIT_AS, &limit);
    dup2(savedStderr, 2);
    std::string messages(static_cast<size_t>(std::ftell(captured)), '\0');
    std::rewind(captured);
    messages.resize(std::fread(messages.data(), 1, messages.size(), captured));
    if (!thrown)
        return kNotThrown;
    if (built)
        return kBuiltAnyway;
    if (std::count(out.begin(), out.end(), 0) != static_cast<long>(out.size()))
        return kNotSilent;
    if (!messages.empty()) {
        std::fprintf(stderr, "%s", messages.c_str());
        return kWarnings;
    }
    if (position != -1)
        return kStillHasPosition;
    FMUSIC_FreeSong(song);
    FSOUND_Close();
    return kThrownOnceThenSilent;
}

} // namespace

// The probe and the build agree on every module tried, but a build can still
// fail for want of memory. That is no fault of the module's: it is thrown as
// std::bad_alloc for the program to report (or for the audio device to play
// silence), once; the song then plays silent without trying again.
TEST_F(LazyPlayerTest, PlayerThatCannotBeBuiltForMemoryThrowsOnceThenPlaysSilent)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
    // A fresh process, and a file larger than any memory it has spare, so the
    // player's copy of the module cannot fit under the limit.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<uint8_t> module = TinyXm(4);
    module.resize(module.size() + (8u << 20));
    WriteBytes(MusicFile(), module);
    EXPECT_EXIT(std::_Exit(BuildPlayerWithoutMemory()), testing::ExitedWithCode(kThrownOnceThenSilent), "");
    GTEST_FLAG_SET(death_test_style, style);
}
