// Recording through the binary: --record and --audio as a user runs them,
// checked with ffprobe and by decoding the results, and every way a
// recording can fail, each leaving no file behind.
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.h>
#include <fcntl.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/output/child_process.h"
#include "support/binary_runner.h"
#include "support/command_output.h"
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
// The picture fades over the last four frames, 415 to 418.
constexpr int kFadeStartMs = 139 * 109 + 276 * 218;  // 75319

// Every presented frame is one video frame with its own time; a last frame
// lasting two 109 ms steps is sent again for the second, so the encoder
// gives the video its whole length.
int VideoFramesOf(int presented) { return presented + (presented > 139 ? 1 : 0); }

bool HaveFfmpeg() { return !FindProgram("ffmpeg").empty() && !FindProgram("ffprobe").empty(); }

#define REQUIRE_FFMPEG()                                                                         \
    if (!HaveFfmpeg())                                                                           \
    GTEST_SKIP() << "ffmpeg and ffprobe are needed (./test installs them)"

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

// Level of the stretch [fromMs, toMs) of a 48 kHz soundtrack in dBFS: its
// RMS, or its peak.
double LevelDb(const std::vector<int16_t>& samples, int fromMs, int toMs, bool peak)
{
    const auto from = samples.begin() + static_cast<ptrdiff_t>(fromMs) * kSamplesPerMs * 2;
    const auto to = samples.begin() + static_cast<ptrdiff_t>(toMs) * kSamplesPerMs * 2;
    double sum = 0, top = 0;
    for (auto s = from; s < to; ++s) {
        sum += static_cast<double>(*s) * *s;
        top = std::max(top, std::fabs(static_cast<double>(*s)));
    }
    const double level = peak ? top : std::sqrt(sum / static_cast<double>(to - from));
    return 20 * std::log10(level / 32768 + 1e-12);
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

std::string FramePng(const fs::path& dir, int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.png", frame);
    return (dir / name).string();
}

// When presented frame n appears: 109 ms steps in the intro, 218 in the scenes.
int FrameTimeMs(int n) { return n <= 139 ? 109 * n : 139 * 109 + 218 * (n - 139); }

// The start times of the video's frames, in milliseconds, in order.
std::vector<int> VideoFrameTimesMs(const std::string& file)
{
    std::vector<int> times;
    const std::string text = CaptureCommand("ffprobe -v error -select_streams v -show_entries packet=pts_time "
                                            "-of csv=p=0 " + Quote(file));
    for (const std::string& line : Lines(text))
        times.push_back(static_cast<int>(std::lround(std::stod(line) * 1000)));
    std::sort(times.begin(), times.end());
    return times;
}

// Where the picture should be: display lines 30 to 205 enlarged `factor`
// times, nearest neighbour, with its top-left corner at (left, top).
struct Placement {
    int width, height, factor, left, top;
};

// The exact picture of a 320 x 240 RGB surface placed in a black frame,
// made here independently of the recorder.
std::vector<uint8_t> ExactFrame(const std::vector<uint8_t>& surface, const Placement& p)
{
    std::vector<uint8_t> frame(static_cast<size_t>(p.width) * p.height * 3, 0);
    for (int y = 0; y < 176 * p.factor; y++)
        for (int x = 0; x < 320 * p.factor; x++)
            for (int c = 0; c < 3; c++)
                frame[(static_cast<size_t>(p.top + y) * p.width + p.left + x) * 3 + c] =
                    surface[((30 + y / p.factor) * 320 + x / p.factor) * 3 + c];
    return frame;
}

// The luma SSIM of every decoded video frame against the exact picture of
// the presented frame it shows (ffmpeg's ssim filter on the Y plane; the
// reference turned into Y with the same BT.709 limited-range matrix the
// recording declares).
std::vector<double> LumaSsim(const std::string& video, const fs::path& pngDir, const std::vector<int>& presented,
                             const Placement& p, const fs::path& work)
{
    const std::string stats = (work / "ssim.log").string();
    const std::string size = std::to_string(p.width) + "x" + std::to_string(p.height);
    const std::string command =
        "ffmpeg -v error -i " + Quote(video) + " -f rawvideo -pixel_format rgb24 -video_size " + size +
        " -framerate 1 -i pipe:0 -lavfi " +
        Quote("[0:v]format=yuv444p,settb=1,setpts=N[a];[1:v]scale=out_color_matrix=bt709:out_range=tv,"
              "format=yuv444p,settb=1,setpts=N[b];[a][b]ssim=stats_file=" + stats) +
        " -f null -";
    // A failing ffmpeg must fail the test, not end it by SIGPIPE.
    void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    FILE* pipe = popen(command.c_str(), "w");
    if (pipe) {
        for (int n : presented) {
            const std::vector<uint8_t> frame = ExactFrame(ReadRgbPng(FramePng(pngDir, n)), p);
            if (fwrite(frame.data(), 1, frame.size(), pipe) != frame.size())
                break;
        }
        pclose(pipe);
    }
    std::signal(SIGPIPE, previous);
    std::vector<double> luma;
    for (const std::string& line : Lines(ReadAll(stats))) {
        const size_t at = line.find(" Y:");
        if (at != std::string::npos)
            luma.push_back(std::stod(line.substr(at + 3)));
    }
    return luma;
}

// Presented frames 0 to count - 1 as the video shows them, the last again
// when it lasted two steps.
std::vector<int> ShownFrames(int count)
{
    std::vector<int> frames;
    for (int n = 0; n < count; n++)
        frames.push_back(n);
    if (VideoFramesOf(count) > count)
        frames.push_back(count - 1);
    return frames;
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
                             "out=${out#file:}\n"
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
    EXPECT_EQ(picture.at("nb_frames"), std::to_string(VideoFramesOf(kShortRunFrames)));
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
    const Check checks[] = {{60, 60}, {139, 139}, {140, 140}, {149, 149}, {150, 149}};
    std::vector<int> indices;
    for (const Check& c : checks)
        indices.push_back(c.videoFrame);
    EXPECT_EQ(indices.back(), VideoFramesOf(kShortRunFrames) - 1);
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

// The sharing layout: the picture alone fills the frame, sharp, each
// presented frame once at its own time; --size picks another frame and
// --mute leaves the sound out.
TEST(Record, PictureFillsTheFrameSharplyAtItsTimes)
{
    REQUIRE_FFMPEG();
    struct Case {
        const char* name;
        std::vector<std::string> options;
        Placement placement;
        bool sound;
    };
    const Case cases[] = {
        {"clip.mp4", {}, {1920, 1080, 6, 0, 12}, true},
        {"clip.mkv", {"--size", "1000x600", "--mute"}, {1000, 600, 3, 20, 36}, false},
        {"clip.webm", {"--size", "640x360", "--quality", "fast"}, {640, 360, 2, 0, 4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string video = (dir.path() / c.name).string();
        const fs::path frames = dir.path() / "frames";
        std::vector<std::string> args = {"--record", video, "--exit-after", std::to_string(kShortRunFrames),
                                          "--frames", frames.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result run = RunVelmora(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const Placement& p = c.placement;
        const std::string size = std::to_string(p.width) + " x " + std::to_string(p.height);
        EXPECT_EQ(run.err.rfind("velmora: wrote " + video + " (0:17.549, " + size + (c.sound ? ", " : ", no sound, "), 0),
                  0u)
            << run.err;
        EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{c.name, "frames"})) << "no temporary file is left";

        const std::vector<Fields> probe = Probe(video);
        ASSERT_EQ(probe.size(), c.sound ? 3u : 2u) << "a silent video has no sound track";
        EXPECT_EQ(probe[0].at("codec_type"), "video");
        EXPECT_EQ(probe[0].at("width"), std::to_string(p.width));
        EXPECT_EQ(probe[0].at("height"), std::to_string(p.height));
        EXPECT_EQ(probe[0].at("r_frame_rate"), "1000/109");
        if (c.sound) {
            EXPECT_EQ(probe[1].at("codec_type"), "audio");
        }
        EXPECT_NEAR(std::stod(probe.back().at("duration")), kShortRunMs / 1000.0, 0.010);

        // One encoded frame per presented frame, at the time it was shown
        // (WebM moves every stream by Opus's 6.5 ms encoder delay).
        const std::vector<int> shown = ShownFrames(kShortRunFrames);
        const std::vector<int> times = VideoFrameTimesMs(video);
        ASSERT_EQ(times.size(), shown.size());
        for (size_t i = 0; i + 1 < shown.size(); i++)
            EXPECT_EQ(times[i] - times[0], FrameTimeMs(shown[i])) << "video frame " << i;
        EXPECT_EQ(times.back() - times[0], kShortRunMs - 109) << "the last frame's second step";

        const std::vector<double> ssim = LumaSsim(video, frames, shown, p, dir.path());
        ASSERT_EQ(ssim.size(), shown.size());
        const auto worst = std::min_element(ssim.begin(), ssim.end());
        EXPECT_GE(*worst, 0.98) << "video frame " << worst - ssim.begin();
    }
}

// A range is recorded the same way: its first frame at 0, each frame at its
// own time after it, sharp, with the music from that point of the run.
TEST(Record, ARangeStartsAtZeroWithItsFirstFrame)
{
    REQUIRE_FFMPEG();
    ScratchDir dir;
    const std::string video = (dir.path() / "scene4.mp4").string();
    const fs::path frames = dir.path() / "frames";
    const Result run = RunVelmora({"--record", video, "--scene", "4", "--to", "250", "--frames", frames.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    constexpr int kClipMs = 7 * 218;
    EXPECT_EQ(run.err.rfind("velmora: wrote " + video + " (0:01.526, 1920 x 1080, ", 0), 0u) << run.err;
    const std::vector<Fields> probe = Probe(video);
    ASSERT_EQ(probe.size(), 3u);
    EXPECT_EQ(probe[1].at("codec_type"), "audio");
    EXPECT_NEAR(std::stod(probe[2].at("duration")), kClipMs / 1000.0, 0.001);
    EXPECT_GT(Rms(DecodeSound(video)), 300.0);

    const std::vector<int> shown = {244, 245, 246, 247, 248, 249, 250, 250};
    const std::vector<int> times = VideoFrameTimesMs(video);
    ASSERT_EQ(times.size(), shown.size());
    for (size_t i = 0; i + 1 < shown.size(); i++)
        EXPECT_EQ(times[i], FrameTimeMs(shown[i]) - kScene4StartMs) << "video frame " << i;
    EXPECT_EQ(times.back(), kClipMs - 109);
    const std::vector<double> ssim = LumaSsim(video, frames, shown, {1920, 1080, 6, 0, 12}, dir.path());
    ASSERT_EQ(ssim.size(), shown.size());
    EXPECT_GE(*std::min_element(ssim.begin(), ssim.end()), 0.98);
}

// On a terminal one line is rewritten in place through every stage, the
// encoder's own count first, and cleared before the summary.
TEST(Record, OnATerminalTheProgressLineGoesThroughEveryStage)
{
    REQUIRE_FFMPEG();
    if (FindProgram("script").empty())
        GTEST_SKIP() << "script (util-linux) is needed to give velmora a terminal";
    ScratchDir dir;
    const std::string video = (dir.path() / "clip.mp4").string();
    const std::string command = Quote(Binary()) + " --record " + Quote(video) + " --exit-after " +
                                std::to_string(kShortRunFrames);
    const std::string shown =
        CaptureCommand("COLUMNS=300 script -qfec " + Quote(command) + " /dev/null 2>&1 </dev/null");
    // What the terminal got, each redraw on a line of its own.
    std::vector<std::string> redraws;
    std::string current;
    for (char c : shown) {
        if (c == '\r' || c == '\n') {
            if (!current.empty())
                redraws.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    ASSERT_FALSE(redraws.empty()) << shown;
    const std::string what = "velmora: recording " + video + ": ";
    const auto has = [&](const std::string& text) {
        return std::any_of(redraws.begin(), redraws.end(),
                           [&](const std::string& line) { return line.rfind(what + text, 0) == 0; });
    };
    EXPECT_TRUE(has("encoding frame ")) << shown;
    EXPECT_TRUE(has("finishing the picture, frame 150 of 150 (100%)")) << shown;
    EXPECT_EQ(redraws.back().rfind("\033[Kvelmora: wrote " + video + " (0:17.549, 1920 x 1080, ", 0), 0u)
        << "the line is cleared before the summary: " << shown;
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"clip.mp4"});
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

// The music ends with the picture: the final phrase plays up to the fade,
// and the sound has died away before the run's last 100 ms.
TEST(Record, SoundtrackDiesAwayAsThePictureFades)
{
    ScratchDir dir;
    const std::string wav = (dir.path() / "music.wav").string();
    const Result run = RunVelmora({"--audio", wav});
    ASSERT_EQ(run.status, 0) << run.err;
    SF_INFO info;
    const std::vector<int16_t> samples = ReadWav(wav, &info);
    ASSERT_EQ(info.frames, static_cast<sf_count_t>(kFullRunMs) * kSamplesPerMs);

    EXPECT_GT(LevelDb(samples, kFadeStartMs - 800, kFadeStartMs, false), -22.0) << "the final phrase plays";
    EXPECT_LT(LevelDb(samples, kFadeStartMs + 400, kFadeStartMs + 500, false),
              LevelDb(samples, kFadeStartMs, kFadeStartMs + 100, false) - 10.0)
        << "dying away while the picture fades";
    EXPECT_LT(LevelDb(samples, kFullRunMs - 100, kFullRunMs, true), -40.0);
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

// A run refused at start-up makes nothing, not even the --frames folder:
// every target is checked first, and a folder made before a later step
// failed (a directory no file can be made in, no display) is taken away.
TEST(Record, ARefusedRunLeavesNoFramesFolderBehind)
{
    ScratchDir dir;
    const fs::path base = dir.path();
    const std::string fakeFfmpeg = FakeFfmpeg(base / "bin", ":");
    struct Case {
        std::vector<std::string> args;
        std::string environment;
        int status;
        std::string mentions;
    };
    const Case cases[] = {
        {{"--record", "y.avi", "--frames", "newdir/sub"}, fakeFfmpeg, 2, ".mp4, .mkv or .webm"},
        {{"--record", "x.mp4", "--frames", "x.mp4"}, fakeFfmpeg, 2, "--frames x.mp4 names the same path"},
        {{"--record", "x.mp4", "--frames", "./x.mp4/"}, fakeFfmpeg, 2, "names the same path"},
        {{"--audio", "a.wav", "--frames", "a.wav"}, "", 2, "--frames a.wav names the same path"},
        {{"--record", "x.mp4", "--frames", "newdir"}, "PATH=/nonexistent", 2, "sudo apt-get install ffmpeg"},
        {{"--record", "newdir/x.mp4", "--frames", "otherdir"}, fakeFfmpeg, 2, "newdir"},
        {{"--record", "/proc/velmora-test.mp4", "--frames", "newdir/sub"}, fakeFfmpeg, 2, "cannot create a file in /proc"},
        {{"--window", "--frames", "newdir/sub"}, "SDL_VIDEODRIVER=no-such-driver", 1, "cannot open"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.args)
            line += arg + " ";
        SCOPED_TRACE(line);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--exit-after", "3"});
        const Result run = RunVelmora(args, c.environment, "", "", base.string());
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
        EXPECT_EQ(Entries(base), std::vector<std::string>{"bin"});
    }
    // A folder that was there stays, however it was refused.
    fs::create_directory(base / "kept");
    const Result run = RunVelmora({"--record", "y.avi", "--frames", "kept", "--exit-after", "3"}, fakeFfmpeg, "", "",
                                  base.string());
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(fs::is_directory(base / "kept"));
}

// A video may go into the folder --frames is about to make.
TEST(Record, AVideoMayGoIntoTheFramesFolderItMakes)
{
    ScratchDir dir;
    const fs::path base = dir.path();
    const Result run = RunVelmora({"--record", "out/x.mp4", "--frames", "out", "--exit-after", "3"},
                                  FakeFfmpeg(base / "bin", ":"), "", "", base.string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadAll(base / "out" / "x.mp4"), "new video");
    EXPECT_TRUE(fs::is_regular_file(base / "out" / "frame-0002.png"));
}

// ffmpeg takes whatever comes before a colon for a protocol: a folder named
// like a time stamp, or "pipe:", must still get the files (and stdout
// nothing), both passes of a video with sound and a silent one.
TEST(Record, FolderNamesWithAColonAreFilesToFfmpeg)
{
    REQUIRE_FFMPEG();
    ScratchDir dir;
    for (const char* folder : {"2026-12-13T09:11:54", "pipe:", "file:x", "a:b?c=d#e"}) {
        SCOPED_TRACE(folder);
        fs::create_directory(dir.path() / folder);
        const std::string video = std::string(folder) + "/demo.mp4";
        const std::string silent = std::string(folder) + "/silent.mkv";
        const Result run = RunVelmora({"--record", video, "--exit-after", "3"}, "", "", "", dir.path().string());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        const Result mute =
            RunVelmora({"--record", silent, "--mute", "--exit-after", "3"}, "", "", "", dir.path().string());
        EXPECT_EQ(mute.status, 0) << mute.err;
        EXPECT_EQ(mute.out, "");
        std::vector<Fields> streams = Probe((dir.path() / video).string());
        ASSERT_EQ(streams.size(), 3u);
        EXPECT_EQ(streams[0]["codec_name"], "h264");
        EXPECT_EQ(streams[1]["codec_type"], "audio");
        EXPECT_EQ(Probe((dir.path() / silent).string()).size(), 2u);
        EXPECT_EQ(Entries(dir.path() / folder), (std::vector<std::string>{"demo.mp4", "silent.mkv"}));
    }
}

// ffmpeg's messages quote paths and file contents: after a failure they are
// shown with control characters as '?', never driving the terminal.
TEST(Record, FfmpegsMessagesAreShownWithoutControlCharacters)
{
    ScratchDir dir;
    const fs::path bin = dir.path() / "bin";
    fs::create_directories(bin);
    WriteAll(bin / "ffmpeg", "#!/bin/sh\nprintf 'cannot open \\033]0;owned\\007 \\033[2J here\\n' >&2\nexit 1\n");
    fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
    const Result run = RunVelmora({"--record", "x.mp4", "--exit-after", "3"}, "PATH=" + Quote(bin.string()) + ":\"$PATH\"",
                                  "", "", dir.path().string());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("ffmpeg: cannot open ?]0;owned? ?[2J here\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\033'), std::string::npos);
    EXPECT_EQ(run.err.find('\007'), std::string::npos);
}

// A recording killed by SIGKILL cannot clean up: its hidden folder stays.
// The next recording of that name clears it away and says so, but leaves
// a folder a live recording holds, one made a moment ago, and anything
// else that only looks alike.
TEST(Record, ALaterRecordingRemovesTheFolderOfAKilledOne)
{
    ScratchDir dir;
    const fs::path base = dir.path();
    const std::string fakeFfmpeg = FakeFfmpeg(base / "bin", ":");
    const auto makeFolder = [&](const std::string& name, bool old) {
        fs::create_directory(base / name);
        WriteAll(base / name / "soundtrack.wav", "left");
        if (old)
            fs::last_write_time(base / name, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    };
    makeFolder(".x.mp4.recording-AbC123", true);   // killed
    makeFolder(".x.mp4.recording-held00", true);   // a live recording's
    makeFolder(".x.mp4.recording-young0", false);  // just made, not locked yet
    makeFolder(".y.mp4.recording-AbC123", true);   // another target's
    makeFolder(".x.mp4.recording-toolong", true);  // not a name it makes
    const int held = open((base / ".x.mp4.recording-held00").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const Result run = RunVelmora({"--record", "x.mp4", "--exit-after", "3"}, fakeFfmpeg, "", "", base.string());
    close(held);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("removed ./.x.mp4.recording-AbC123, left by a recording that was killed"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Entries(base), (std::vector<std::string>{".x.mp4.recording-held00", ".x.mp4.recording-toolong",
                                                       ".x.mp4.recording-young0", ".y.mp4.recording-AbC123", "bin",
                                                       "x.mp4"}));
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

// The environment of a machine without a desktop: nothing names a display.
// (The console's own driver finds no screen in a test machine either.)
constexpr const char* kNoDisplayNamed = "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=";

TEST(Record, WithoutADisplayNoOptionsRecordVelmoraMp4Instead)
{
    REQUIRE_FFMPEG();
    const std::string noDisplay = kNoDisplayNamed;
    ScratchDir dir;
    // Any option keeps the old answer: no display, exit 1, nothing recorded;
    // and so does a display driver that is named but cannot start.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--window"}, noDisplay}, {{"--exit-after", "3"}, noDisplay}, {{}, "SDL_VIDEODRIVER=no-such-driver"}};
    for (const auto& [args, environment] : refused) {
        const Result run = RunVelmora(args, environment, "", "", dir.path());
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

// A second bare run beside an earlier video keeps it: the next free name
// (a link, even one leading nowhere, is taken: the video would go through it).
TEST(Record, WithoutADisplayAnEarlierVideoIsNeverReplaced)
{
    REQUIRE_FFMPEG();
    ScratchDir dir;
    WriteAll(dir.path() / "velmora.mp4", "an earlier recording");
    fs::create_symlink("nowhere.mp4", dir.path() / "velmora-2.mp4");
    VelmoraProcess velmora({}, kNoDisplayNamed, dir.path());
    ASSERT_TRUE(WaitFor([&] { return !velmora.Children().empty(); }, 30));
    kill(velmora.pid(), SIGINT);
    const Result run = velmora.Wait();
    EXPECT_EQ(run.status, 128 + SIGINT);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_FALSE(lines.empty());
    const std::string target = (fs::canonical(dir.path()) / "velmora-3.mp4").string();
    EXPECT_NE(lines[0].find("; recording the demo to " + target + " instead (velmora.mp4 is already there)"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadAll(dir.path() / "velmora.mp4"), "an earlier recording");
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"velmora-2.mp4", "velmora.mp4"}));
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
    const Result run = RunVelmora({}, kNoDisplayNamed, "", "", dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string target = (fs::canonical(dir.path()) / "velmora.mp4").string();
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_EQ(lines[1].rfind("velmora: wrote " + target + " (1:16.191, 1920 x 1080, ", 0), 0u) << run.err;
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"velmora.mp4"});

    const std::vector<Fields> probe = Probe(target);
    ASSERT_EQ(probe.size(), 3u);
    EXPECT_EQ(probe[0].at("nb_frames"), std::to_string(VideoFramesOf(419)));
    EXPECT_EQ(probe[0].at("duration"), "76.191000");
    EXPECT_EQ(probe[1].at("duration"), "76.191000");
    EXPECT_EQ(probe[2].at("duration"), "76.191000");
    EXPECT_GT(Rms(DecodeSound(target)), 300.0);
}

// The whole demo as it is shared: every frame of the MP4 and the WebM as
// sharp as the bar set for them, at its time, with the music. Minutes of
// encoding and comparing, so only with VELMORA_SLOW_TESTS.
TEST(RecordSlow, TheWholeDemoIsSharpInEveryFrameAndInStep)
{
    REQUIRE_FFMPEG();
    const char* slow = std::getenv("VELMORA_SLOW_TESTS");
    if (!slow || !*slow || std::string(slow) == "0")
        GTEST_SKIP() << "set VELMORA_SLOW_TESTS=1 to record the whole demo";
    for (const char* name : {"demo.mp4", "demo.webm"}) {
        SCOPED_TRACE(name);
        ScratchDir dir;
        const std::string video = (dir.path() / name).string();
        const fs::path frames = dir.path() / "frames";
        const Result run = RunVelmora({"--record", video, "--frames", frames.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<Fields> probe = Probe(video);
        ASSERT_EQ(probe.size(), 3u);
        EXPECT_EQ(probe[0].at("width"), "1920");
        EXPECT_EQ(probe[0].at("height"), "1080");
        EXPECT_NEAR(std::stod(probe[2].at("duration")), kFullRunMs / 1000.0, 0.010);
        EXPECT_GT(Rms(DecodeSound(video)), 300.0);

        // The music starts with the first frame and jumps where Scene4
        // starts (SoundtrackJumpsOnTheSampleWhereTheFourthSceneStarts):
        // that frame must show at that very time.
        const std::vector<int> shown = ShownFrames(419);
        const std::vector<int> times = VideoFrameTimesMs(video);
        ASSERT_EQ(times.size(), shown.size());
        EXPECT_LE(times[0], 7) << "0, or Opus's encoder delay in WebM";
        EXPECT_EQ(times[244] - times[0], kScene4StartMs);
        for (size_t i = 0; i + 1 < shown.size(); i++)
            EXPECT_EQ(times[i] - times[0], FrameTimeMs(shown[i])) << "video frame " << i;

        const std::vector<double> ssim = LumaSsim(video, frames, shown, {1920, 1080, 6, 0, 12}, dir.path());
        ASSERT_EQ(ssim.size(), shown.size());
        const auto worst = std::min_element(ssim.begin(), ssim.end());
        EXPECT_GE(*worst, 0.98) << "video frame " << worst - ssim.begin();
    }
}
