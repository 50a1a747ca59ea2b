// Recording through the binary: --record and --audio as a user runs them,
// checked with ffprobe and by decoding the results, and every way a
// recording can fail, each leaving no file behind.
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/output/child_process.h"
#include "support/binary_runner.h"
#include "support/demo_fixture.h"
#include "support/rgb_png.h"
#include "support/wav_samples.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 48000;
constexpr int kSamplesPerMs = kRate / 1000;
// The whole run: 139 intro frames of 109 ms, 280 scene frames of 218 ms.
constexpr int kFullRunMs = 139 * 109 + 280 * 218;  // 76191
// --exit-after 150: the intro and 11 scene frames.
constexpr int kShortRunFrames = 150;
constexpr int kShortRunMs = 139 * 109 + 11 * 218;  // 17549
// Scene4 starts after the intro and three scenes of 35 frames.
constexpr int kScene4StartMs = 139 * 109 + 3 * 35 * 218;  // 38041

// Presented frame -> first video frame showing it: an intro frame fills
// one 109 ms video frame, a scene frame two.
int VideoFrameOf(int presented) { return presented < 139 ? presented : 139 + 2 * (presented - 139); }

bool HaveFfmpeg() { return !FindProgram("ffmpeg").empty() && !FindProgram("ffprobe").empty(); }

#define REQUIRE_FFMPEG()                                                                         \
    if (!HaveFfmpeg())                                                                           \
    GTEST_SKIP() << "ffmpeg and ffprobe are needed (./test installs them)"

std::string CaptureCommand(const std::string& command)
{
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return text;
    char buffer[65536];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, got);
    pclose(pipe);
    return text;
}

using Fields = std::map<std::string, std::string>;

// ffprobe's view: one Fields per stream, then the container's as the last.
std::vector<Fields> Probe(const std::string& file)
{
    const std::string text = CaptureCommand(
        "ffprobe -v error -show_entries "
        "stream=codec_type,codec_name,width,height,r_frame_rate,nb_frames,duration,sample_rate,channels:"
        "format=duration -of compact=p=1 " +
        Quote(file));
    std::vector<Fields> sections;
    for (const std::string& line : Lines(text)) {
        Fields fields;
        size_t start = line.find('|');
        fields["section"] = line.substr(0, start);
        while (start != std::string::npos) {
            const size_t end = line.find('|', start + 1);
            const std::string item = line.substr(start + 1, end - start - 1);
            const size_t eq = item.find('=');
            if (eq != std::string::npos)
                fields[item.substr(0, eq)] = item.substr(eq + 1);
            start = end;
        }
        sections.push_back(fields);
    }
    return sections;
}

// Interleaved stereo at 48 kHz, as ffmpeg decodes the file's sound.
std::vector<int16_t> DecodeSound(const std::string& file)
{
    const std::string raw =
        CaptureCommand("ffmpeg -v error -i " + Quote(file) + " -map 0:a -f s16le -ac 2 -ar 48000 -");
    std::vector<int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
}

double Rms(const std::vector<int16_t>& samples)
{
    double sum = 0;
    for (int16_t s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

// The video frames with the given indices, in order, as RGB.
std::vector<std::vector<uint8_t>> DecodeFrames(const std::string& file, const std::vector<int>& indices, int width,
                                               int height)
{
    std::string select;
    for (int i : indices)
        select += (select.empty() ? "" : "+") + std::string("eq(n\\,") + std::to_string(i) + ")";
    const std::string raw = CaptureCommand("ffmpeg -v error -i " + Quote(file) + " -vf " + Quote("select=" + select) +
                                           " -fps_mode passthrough -f rawvideo -pix_fmt rgb24 -");
    const size_t frameBytes = static_cast<size_t>(width) * height * 3;
    std::vector<std::vector<uint8_t>> frames;
    for (size_t at = 0; at + frameBytes <= raw.size(); at += frameBytes)
        frames.emplace_back(raw.begin() + at, raw.begin() + at + frameBytes);
    return frames;
}

// Mean absolute difference per channel between a decoded video frame, each
// scale x scale block averaged back to one pixel, and a 320 x 240 picture.
double MeanDifference(const std::vector<uint8_t>& video, int scale, const std::vector<uint8_t>& picture)
{
    const int width = 320 * scale;
    double total = 0;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            for (int c = 0; c < 3; c++) {
                int sum = 0;
                for (int dy = 0; dy < scale; dy++)
                    for (int dx = 0; dx < scale; dx++)
                        sum += video[((y * scale + dy) * width + x * scale + dx) * 3 + c];
                total += std::abs(static_cast<double>(sum) / (scale * scale) - picture[(y * 320 + x) * 3 + c]);
            }
    return total / (320 * 240 * 3);
}

std::vector<std::string> Entries(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A stand-in for ffmpeg, first on PATH: it reads the picture, writes "new
// video" as every output and, when it finishes (muxes the sound in), runs
// `onFinish` first. The environment assignment that puts it there.
std::string FakeFfmpeg(const fs::path& bin, const std::string& onFinish)
{
    fs::create_directories(bin);
    WriteAll(bin / "ffmpeg", "#!/bin/sh\n"
                             "for out; do :; done\n"
                             "case \"$out\" in\n"
                             "*/video.mkv) cat >/dev/null ;;\n"
                             "*) " + onFinish + " ;;\n"
                             "esac\n"
                             "printf 'new video' >\"$out\"\n");
    fs::permissions(bin / "ffmpeg", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
    return "PATH=" + Quote(bin.string()) + ":\"$PATH\"";
}

fs::perms Mode(const fs::path& file) { return fs::status(file).permissions() & fs::perms::mask; }

std::string FramePng(const fs::path& dir, int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.png", frame);
    return (dir / name).string();
}

std::string MusicOfTheBuild()
{
    return std::string(std::getenv("VELMORA_BUILD_DIR")) + "/data/My Documents/Data/murmelin.xm";
}

// The module as it should sound in a run of `runMs`: played from 0, sent to
// order 7 at the first frame of Scene4 when the run gets there.
std::vector<int16_t> ReferenceSoundtrack(int runMs)
{
    const std::string bytes = ReadAll(MusicOfTheBuild());
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                                nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                                                nullptr, nullptr);
    openmpt_module_ctl_set_integer(module, "dither", 0);
    std::vector<int16_t> samples(static_cast<size_t>(runMs) * kSamplesPerMs * 2);
    auto render = [&](size_t from, size_t to) {
        while (from < to) {
            const size_t got = openmpt_module_read_interleaved_stereo(module, kRate, to - from, &samples[from * 2]);
            if (got == 0)
                break;
            from += got;
        }
    };
    const size_t total = samples.size() / 2;
    const size_t jump = static_cast<size_t>(kScene4StartMs) * kSamplesPerMs;
    if (total <= jump) {
        render(0, total);
    } else {
        render(0, jump);
        openmpt_module_set_position_order_row(module, 7, 0);
        render(jump, total);
    }
    openmpt_module_destroy(module);
    return samples;
}

} // namespace

TEST(Record, ShortRunIsFrameExactWithItsMusic)
{
    REQUIRE_FFMPEG();
    ScratchDir dir;
    const fs::path video = dir.path() / "short.mp4";
    const fs::path frames = dir.path() / "frames";
    const Result run = RunVelmora({"--record", video.string(), "--scale", "2", "--exit-after",
                                   std::to_string(kShortRunFrames), "--frames", frames.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // Not a terminal: no progress, one summary line naming the file.
    ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("velmora: wrote " + video.string() + " (0:17.549, 640 x 480, ", 0), 0u) << run.err;
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"frames", "short.mp4"})) << "no temporary file is left";

    const std::vector<Fields> probe = Probe(video.string());
    ASSERT_EQ(probe.size(), 3u);
    const Fields& picture = probe[0];
    EXPECT_EQ(picture.at("codec_type"), "video");
    EXPECT_EQ(picture.at("codec_name"), "h264");
    EXPECT_EQ(picture.at("width"), "640");
    EXPECT_EQ(picture.at("height"), "480");
    EXPECT_EQ(picture.at("r_frame_rate"), "1000/109");
    EXPECT_EQ(picture.at("nb_frames"), std::to_string(VideoFrameOf(kShortRunFrames)));
    EXPECT_EQ(picture.at("duration"), "17.549000");
    const Fields& sound = probe[1];
    EXPECT_EQ(sound.at("codec_type"), "audio");
    EXPECT_EQ(sound.at("codec_name"), "aac");
    EXPECT_EQ(sound.at("sample_rate"), "48000");
    EXPECT_EQ(sound.at("channels"), "2");
    EXPECT_EQ(sound.at("duration"), "17.549000");
    EXPECT_EQ(probe[2].at("duration"), "17.549000");

    const std::vector<int16_t> music = DecodeSound(video.string());
    // The decoder may keep the padding of AAC's last 1024-sample block.
    EXPECT_NEAR(static_cast<double>(music.size()) / 2, kShortRunMs * kSamplesPerMs, 1024);
    EXPECT_GT(Rms(music), 300.0) << "the music is heard";

    // Each checked video frame looks like its presented frame, and more
    // like it than like the frames shown before and after. The last video
    // frame shows the last presented frame.
    struct Check {
        int videoFrame, presented;
    };
    const Check checks[] = {{60, 60}, {VideoFrameOf(139), 139}, {VideoFrameOf(140) + 1, 140},
                            {VideoFrameOf(149) + 1, 149}};
    std::vector<int> indices;
    for (const Check& c : checks)
        indices.push_back(c.videoFrame);
    EXPECT_EQ(indices.back(), VideoFrameOf(kShortRunFrames) - 1);
    const auto decoded = DecodeFrames(video.string(), indices, 640, 480);
    ASSERT_EQ(decoded.size(), std::size(checks));
    for (size_t i = 0; i < std::size(checks); i++) {
        const int f = checks[i].presented;
        const double own = MeanDifference(decoded[i], 2, ReadRgbPng(FramePng(frames, f)));
        EXPECT_LT(own, 3.0) << "video frame " << checks[i].videoFrame;
        for (int other : {f - 1, f + 1}) {
            if (other >= kShortRunFrames)
                continue;
            EXPECT_LT(own * 2, MeanDifference(decoded[i], 2, ReadRgbPng(FramePng(frames, other))))
                << "video frame " << checks[i].videoFrame << " against presented frame " << other;
        }
    }
}

TEST(Record, SoundtrackJumpsOnTheSampleWhereTheFourthSceneStarts)
{
    std::vector<int16_t> shortRun;
    for (int frames : {kShortRunFrames, -1}) {
        const int runMs = frames < 0 ? kFullRunMs : kShortRunMs;
        ScratchDir dir;
        const std::string wav = (dir.path() / "music.wav").string();
        std::vector<std::string> args = {"--audio", wav};
        if (frames >= 0)
            args.insert(args.end(), {"--exit-after", std::to_string(frames)});
        const Result run = RunVelmora(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"music.wav"});

        SF_INFO info;
        const std::vector<int16_t> samples = ReadWav(wav, &info);
        EXPECT_EQ(info.samplerate, kRate);
        EXPECT_EQ(info.channels, 2);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        ASSERT_EQ(info.frames, static_cast<sf_count_t>(runMs) * kSamplesPerMs) << runMs << " ms";
        EXPECT_GT(Rms(samples), 300.0);

        // The player's float mixing rounds a few samples one step apart
        // depending on how its output is split into reads; a jump placed
        // even one sample off would differ by far more.
        const std::vector<int16_t> expected = ReferenceSoundtrack(runMs);
        const auto far = std::mismatch(samples.begin(), samples.end(), expected.begin(),
                                       [](int16_t a, int16_t b) { return std::abs(a - b) <= 1; });
        EXPECT_EQ(far.first, samples.end())
            << "sample " << (far.first - samples.begin()) / 2 << " of a " << runMs << " ms run is "
            << *far.first << ", expected " << *far.second << "; Scene4 starts at sample "
            << kScene4StartMs * kSamplesPerMs;

        // Stopping early keeps exactly the music up to that moment.
        if (frames >= 0)
            shortRun = samples;
        else
            EXPECT_TRUE(std::equal(shortRun.begin(), shortRun.end(), samples.begin()));
    }
}

TEST(Record, EveryContainerGetsItsCodecsAndTheRunsLength)
{
    REQUIRE_FFMPEG();
    struct Case {
        const char* name;
        const char* videoCodec;
        const char* audioCodec;
        double toleranceSeconds;  // Opus's encoder delay shifts WebM by a few ms
    };
    const Case cases[] = {
        {"clip.mkv", "h264", "flac", 0.0},
        {"clip.webm", "vp9", "opus", 0.010},
        {"CLIP.MP4", "h264", "aac", 0.0},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string video = (dir.path() / c.name).string();
        const Result run = RunVelmora({"--record", video, "--scale", "1", "--exit-after", "20"});
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        const std::vector<Fields> probe = Probe(video);
        ASSERT_EQ(probe.size(), 3u) << c.name;
        EXPECT_EQ(probe[0].at("codec_name"), c.videoCodec) << c.name;
        EXPECT_EQ(probe[0].at("width"), "320") << c.name;
        EXPECT_EQ(probe[0].at("height"), "240") << c.name;
        EXPECT_EQ(probe[0].at("r_frame_rate"), "1000/109") << c.name;
        EXPECT_EQ(probe[1].at("codec_name"), c.audioCodec) << c.name;
        EXPECT_NEAR(std::stod(probe[2].at("duration")), 20 * 0.109, c.toleranceSeconds + 1e-9) << c.name;
        EXPECT_GT(Rms(DecodeSound(video)), 300.0) << c.name;
    }
}

TEST(Record, UnusableTargetsAreRefusedBeforeAnythingIsShown)
{
    ScratchDir dir;
    const fs::path base = dir.path();
    fs::create_directory(base / "a-directory.mp4");
    std::ofstream(base / "a-file") << "not a directory";
    struct Case {
        std::vector<std::string> args;
        std::string environment;
        std::string mentions;
    };
    const Case cases[] = {
        {{"--record", (base / "x.mp4").string()}, "PATH=/nonexistent", "sudo apt-get install ffmpeg"},
        {{"--record", (base / "missing" / "x.mp4").string()}, "", "missing"},
        {{"--record", (base / "a-file" / "x.mp4").string()}, "", "a-file"},
        {{"--record", (base / "a-directory.mp4").string()}, "", "is a directory"},
        {{"--record", "/dev/null"}, "", "not a regular file"},
        // A directory where no file can be made, even by root.
        {{"--record", "/proc/velmora-test.mp4"}, "", "cannot create a file in /proc"},
        {{"--audio", "/proc/velmora-test.wav"}, "", "cannot create a file in /proc"},
        {{"--record", (base / "x.avi").string()}, "", ".mp4, .mkv or .webm"},
        {{"--audio", (base / "x.mp3").string()}, "", ".wav"},
        {{"--audio", (base / "missing" / "x.wav").string()}, "", "missing"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--checksums");
        const Result run = RunVelmora(args, c.environment);
        EXPECT_EQ(run.status, 2) << c.args[1];
        EXPECT_EQ(run.out, "") << c.args[1] << ": no frame was rendered";
        ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
        EXPECT_EQ(Entries(base), (std::vector<std::string>{"a-directory.mp4", "a-file"})) << c.args[1];
    }
    EXPECT_TRUE(fs::is_empty(base / "a-directory.mp4"));
}

TEST(Record, InterruptedOrBrokenRecordingsLeaveNoFile)
{
    REQUIRE_FFMPEG();
    enum class Fault { kSigint, kSigterm, kFfmpegKilled };
    struct Case {
        Fault fault;
        int status;
        const char* mentions;
    };
    const Case cases[] = {
        {Fault::kSigint, 128 + SIGINT, "interrupted (SIGINT)"},
        {Fault::kSigterm, 128 + SIGTERM, "terminated (SIGTERM)"},
        // A broken pipe must be reported, not end us by SIGPIPE.
        {Fault::kFfmpegKilled, 1, "ffmpeg stopped while encoding (killed by signal 9)"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string video = (dir.path() / "demo.mp4").string();
        VelmoraProcess velmora({"--record", video, "--audio", (dir.path() / "demo.wav").string()});
        // Mid-way: ffmpeg runs and the temporary files are there.
        ASSERT_TRUE(WaitFor([&] { return !velmora.Children().empty() && Entries(dir.path()).size() == 2; }, 30));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (c.fault == Fault::kFfmpegKilled)
            kill(velmora.Children().at(0), SIGKILL);
        else
            kill(velmora.pid(), c.fault == Fault::kSigint ? SIGINT : SIGTERM);
        const Result run = velmora.Wait();
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find("cannot record " + video + ": " + c.mentions), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
        EXPECT_TRUE(fs::is_empty(dir.path())) << run.err;
    }
}

TEST(Record, FullDiskLeavesNoFile)
{
    REQUIRE_FFMPEG();
    ScratchDir dir;
    const fs::path small = dir.path() / "small";
    fs::create_directory(small);
    const fs::path capture = dir.path() / "capture";
    // A 1 MB file system of its own, in a mount namespace of its own.
    const std::string inner = "mount -t tmpfs -o size=1m tmpfs " + Quote(small.string()) + " || exit 99; " +
                              Quote(Binary()) + " --record " + Quote((small / "x.mp4").string()) +
                              " --audio " + Quote((small / "x.wav").string()) + " 2>" + Quote(capture.string()) +
                              "; status=$?; ls -A " + Quote(small.string()) + " >&2; exit $status";
    const std::string unshare = geteuid() == 0 ? "unshare -m" : "unshare -rm";
    const int raw = std::system((unshare + " sh -c " + Quote(inner) + " 2>" + Quote(dir / "listing")).c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (status == 99 || (status != 0 && status != 1))
        GTEST_SKIP() << "cannot mount a small file system here (status " << status << ")";
    const std::string err = ReadAll(capture);
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("No space left on device; nothing was written"), std::string::npos) << err;
    EXPECT_EQ(ReadAll(dir / "listing"), "") << "left on the full disk";
}

TEST(Record, AFailedFinalRenameKeepsTheOldFiles)
{
    // Each fault strikes after the picture is encoded, when the files are
    // about to get their names.
    struct Case {
        const char* name;
        bool oldVideo;         // a.mp4 there before the run
        std::string onFinish;  // run by the stand-in ffmpeg
        std::string mentions;
    };
    const std::string gone = "rm -f \"$AUDIO_DIR\"/.b.wav.part-*";
    const Case cases[] = {
        // The video's rename succeeds, the soundtrack's then fails.
        {"soundtrack temporary gone", true, gone, "No such file or directory"},
        {"soundtrack temporary gone, no old video", false, gone, "No such file or directory"},
        {"soundtrack target now a directory", true,
         "rm -f \"$AUDIO_DIR\"/b.wav && mkdir -p \"$AUDIO_DIR\"/b.wav/x", "its name: it is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const fs::path video = dir.path() / "a.mp4", audioDir = dir.path() / "sound", audio = audioDir / "b.wav";
        fs::create_directory(audioDir);
        if (c.oldVideo)
            WriteAll(video, "old video");
        WriteAll(audio, "old sound");
        const std::string path = FakeFfmpeg(dir.path() / "bin", c.onFinish);
        const Result run = RunVelmora({"--record", video.string(), "--audio", audio.string(), "--exit-after", "3"},
                                      "AUDIO_DIR=" + Quote(audioDir.string()) + " " + path);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.mentions + "; nothing was written"), std::string::npos) << run.err;
        if (c.oldVideo) {
            EXPECT_EQ(ReadAll(video), "old video");
            EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"a.mp4", "bin", "sound"})) << "nothing hidden";
        } else {
            EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"bin", "sound"})) << "no new video alone";
        }
        if (fs::is_regular_file(audio)) {
            EXPECT_EQ(ReadAll(audio), "old sound");
        }
        EXPECT_EQ(Entries(audioDir), std::vector<std::string>{"b.wav"});
    }
}

TEST(Record, ReplacedFilesKeepTheirModeAndNewOnesFollowTheUmask)
{
    ScratchDir dir;
    const std::string path = FakeFfmpeg(dir.path() / "bin", ":");
    const fs::path old = dir.path() / "old", fresh = dir.path() / "new";
    fs::create_directory(old);
    fs::create_directory(fresh);
    for (const char* name : {"a.mp4", "b.wav"}) {
        WriteAll(old / name, "old");
        fs::permissions(old / name, fs::perms::owner_read | fs::perms::owner_write);
    }
    for (const fs::path& where : {old, fresh}) {
        const Result run =
            RunVelmora({"--record", (where / "a.mp4").string(), "--audio", (where / "b.wav").string(), "--exit-after",
                        "3"},
                       "umask 027; " + path);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadAll(where / "a.mp4"), "new video");
        EXPECT_EQ(ReadAll(where / "b.wav").substr(0, 4), "RIFF");
    }
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    EXPECT_EQ(Mode(old / "a.mp4"), ownerOnly);
    EXPECT_EQ(Mode(old / "b.wav"), ownerOnly);
    EXPECT_EQ(Mode(fresh / "a.mp4"), ownerOnly | fs::perms::group_read);
    EXPECT_EQ(Mode(fresh / "b.wav"), ownerOnly | fs::perms::group_read);
}

TEST(Record, LongestFileNamesAreRecorded)
{
    ScratchDir dir;
    const std::string path = FakeFfmpeg(dir.path() / "bin", ":");
    // 244 characters, the rest of the name limit left for nothing else.
    const fs::path video = dir.path() / (std::string(240, 'v') + ".mp4");
    const fs::path audio = dir.path() / (std::string(240, 'a') + ".wav");
    const Result run =
        RunVelmora({"--record", video.string(), "--audio", audio.string(), "--exit-after", "3"}, path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadAll(video), "new video");
    EXPECT_TRUE(fs::is_regular_file(audio));
    EXPECT_EQ(Entries(dir.path()).size(), 3u) << "nothing hidden left";
}

TEST(Record, VideoAndSoundtrackNamingOneFileAreRefused)
{
    ScratchDir dir;
    const fs::path base = dir.path();
    WriteAll(base / "old.mp4", "old video");
    fs::create_symlink("old.mp4", base / "link.wav");
    fs::create_hard_link(base / "old.mp4", base / "hard.wav");
    fs::create_directory(base / "sub");
    const std::pair<const char*, const char*> cases[] = {
        {"old.mp4", "link.wav"}, {"old.mp4", "hard.wav"}, {"./old.mp4", "sub/../hard.wav"}};
    for (const auto& [video, audio] : cases) {
        SCOPED_TRACE(audio);
        const Result run = RunVelmora({"--record", video, "--audio", audio, "--exit-after", "3"}, "", "", "",
                                      base.string());
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("names the same file"), std::string::npos) << run.err;
        EXPECT_EQ(ReadAll(base / "old.mp4"), "old video");
        EXPECT_EQ(Entries(base), (std::vector<std::string>{"hard.wav", "link.wav", "old.mp4", "sub"}));
    }
}

TEST(Record, WithoutADisplayNoOptionsRecordVelmoraMp4Instead)
{
    REQUIRE_FFMPEG();
    const std::string noDisplay = "SDL_VIDEODRIVER=no-such-driver";
    ScratchDir dir;
    // Any option keeps the old answer: no display, exit 1, nothing recorded.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--window"}, std::vector<std::string>{"--exit-after", "3"}}) {
        const Result run = RunVelmora(args, noDisplay, "", "", dir.path());
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("cannot open a display"), std::string::npos) << run.err;
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }

    // No options: the recording starts in the working directory (stopped
    // here once under way; the whole run is the slow test below).
    VelmoraProcess velmora({}, noDisplay, dir.path());
    ASSERT_TRUE(WaitFor([&] { return !velmora.Children().empty(); }, 30));
    kill(velmora.pid(), SIGINT);
    const Result run = velmora.Wait();
    EXPECT_EQ(run.status, 128 + SIGINT);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_FALSE(lines.empty());
    const std::string target = (fs::canonical(dir.path()) / "velmora.mp4").string();
    EXPECT_EQ(lines[0].rfind("velmora: cannot open a display: ", 0), 0u) << run.err;
    EXPECT_NE(lines[0].find("recording the demo to " + target + " instead"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The whole demo, as ./run gives it on a machine without a display: about
// half a minute of encoding, so it runs only when VELMORA_SLOW_TESTS is set
// (./test sets it for the release build).
TEST(RecordSlow, WithoutADisplayTheWholeDemoBecomesVelmoraMp4)
{
    REQUIRE_FFMPEG();
    const char* slow = std::getenv("VELMORA_SLOW_TESTS");
    if (!slow || !*slow || std::string(slow) == "0")
        GTEST_SKIP() << "set VELMORA_SLOW_TESTS=1 to record the whole demo";
    ScratchDir dir;
    const Result run = RunVelmora({}, "SDL_VIDEODRIVER=no-such-driver", "", "", dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string target = (fs::canonical(dir.path()) / "velmora.mp4").string();
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_EQ(lines[1].rfind("velmora: wrote " + target + " (1:16.191, 960 x 720, ", 0), 0u) << run.err;
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"velmora.mp4"});

    const std::vector<Fields> probe = Probe(target);
    ASSERT_EQ(probe.size(), 3u);
    EXPECT_EQ(probe[0].at("nb_frames"), std::to_string(VideoFrameOf(419)));
    EXPECT_EQ(probe[0].at("duration"), "76.191000");
    EXPECT_EQ(probe[1].at("duration"), "76.191000");
    EXPECT_EQ(probe[2].at("duration"), "76.191000");
    EXPECT_GT(Rms(DecodeSound(target)), 300.0);
}
