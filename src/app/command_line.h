// The Linux command line. The handheld program took no options; these choose
// how the platform layer stands in for the handheld (window or headless,
// sound, data root) and what a run leaves behind (frames, checksums, a
// video, a soundtrack).
// Parsing works on strings only, touches no file and never exits, so tests
// and fuzzers can call it directly. One table lists the options: the parser,
// --help and the manual page's OPTIONS (tools/manpage) all read it.
#pragma once

#include <string>
#include <vector>

#include "platform/output/record_format.h"
#include "remaster/remaster_size.h"

struct CommandLine {
    bool window = false;      // --window: a window instead of full screen
    bool fullscreen = false;  // --fullscreen: full screen, named explicitly (the default)
    int scale = 3;            // --scale N: whole-number window or video scale
    bool scaleGiven = false;  // a window without --scale takes the largest factor that fits
    bool mute = false;        // --mute: no sound device
    int volume = 100;         // --volume N: the played music's loudness in percent
    std::string root;         // --root DIR: device root; empty keeps the build's data
    bool headless = false;    // --headless: no window, no sound device, virtual clock
    std::string framesDir;    // --frames DIR: one PNG per presented frame; empty: none
    bool checksums = false;   // --checksums: one hash line per presented frame
    long exitAfter = -1;      // --exit-after N: exit key once N frames are shown; -1: never
    bool verbose = false;     // --verbose: display, drivers, audio device, rates, timing
    bool trace = false;       // --trace: also every platform call
    bool bench = false;       // --bench: headless, unpaced, timing report instead of pictures
    bool json = false;        // --json: the --bench report as JSON
    std::string recordPath;   // --record FILE: the run as a video with its music; headless
    std::string audioPath;    // --audio FILE: the soundtrack as a WAV file; headless
    int videoWidth = 0;       // --size WxH: the --record video's frame, or the remaster's picture; 0: default
    int videoHeight = 0;
    VideoQuality quality = VideoQuality::kGood;  // --quality fast|good|best
    int scene = -1;           // --scene N: start at scene N (0 the intro); -1: not given
    int lastScene = -1;       // --scene N-M: the last scene shown, M; -1: to the end (or --to)
    int fromFrame = -1;       // --from F: first frame shown; -1: not given
    int toFrame = -1;         // --to F: last frame shown, inclusive; -1: not given
    bool loop = false;        // --loop: from the first frame again after the last, until quit
    bool remaster = false;    // --remaster: the scenes traced at the output's own size
    int threads = 0;          // --threads N: the remaster's threads; 0: every core
    int fps = kRemasterDefaultFps;  // --fps N: the remaster's pictures a second in files

    // The first and last frame the run shows.
    int FirstFrame() const;
    int LastFrame() const;

    // Headless asked for, or implied by a recording, or by checksums or
    // frames that no window was asked to show.
    bool RunsHeadless() const
    {
        return headless || !recordPath.empty() || !audioPath.empty() ||
               ((checksums || !framesDir.empty()) && !window && !fullscreen);
    }
};

enum class CommandLineAction { kRun, kHelp, kVersion, kError };

struct ParsedCommandLine {
    CommandLineAction action = CommandLineAction::kRun;
    CommandLine options;
    std::string error;        // one line, without the program name, when action is kError
};

constexpr int kMaxWindowScale = 16;
constexpr int kMaxThreads = 256;

// args excludes the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

// One accepted option as --help and the manual page describe it.
struct OptionHelp {
    std::string shortName;  // "-h", or empty
    std::string name;       // "--scale"
    std::string argument;   // the value's name ("N"), or empty for a flag
    std::string text;       // one paragraph
};

// Every option the parser accepts, in --help order.
std::vector<OptionHelp> OptionHelps();

// The --help text: every option the parser accepts.
const char* UsageText();
// "velmora X.Y.Z\n", the CMake project's version.
const char* VersionText();
