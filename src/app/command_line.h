// The Linux command line. The handheld program took no options; these choose
// how the platform layer stands in for the handheld (window or headless,
// sound, data root) and what a run leaves behind (frames, checksums, a
// video, a soundtrack).
// Parsing works on strings only, touches no file and never exits, so tests
// and fuzzers can call it directly.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    bool window = false;      // --window: a window instead of full screen
    bool fullscreen = false;  // --fullscreen: full screen, named explicitly (the default)
    int scale = 3;            // --scale N: whole-number window or video scale
    bool scaleGiven = false;  // a window without --scale takes the largest factor that fits
    bool mute = false;        // --mute: no sound device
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

    // Headless asked for, or implied by a recording.
    bool RunsHeadless() const { return headless || !recordPath.empty() || !audioPath.empty(); }
};

enum class CommandLineAction { kRun, kHelp, kVersion, kError };

struct ParsedCommandLine {
    CommandLineAction action = CommandLineAction::kRun;
    CommandLine options;
    std::string error;        // one line, without the program name, when action is kError
};

constexpr int kMaxWindowScale = 16;

// args excludes the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

// The --help text: every option the parser accepts.
const char* UsageText();
const char* VersionText();
