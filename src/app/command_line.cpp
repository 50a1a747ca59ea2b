#include "app/command_line.h"

#include <climits>
#include <utility>

#include "platform/base/printable.h"

#ifndef VELMORA_VERSION
#define VELMORA_VERSION "0.0.0"
#endif

namespace {

// Digits only: no sign, no spaces, no hex, so "-1", "+3" and "3x" are refused
// rather than read as something the user did not write.
bool ParseWholeNumber(const std::string& text, long minimum, long maximum, long& value)
{
    if (text.empty() || text.size() > 10)
        return false;
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    if (n < minimum || n > maximum)
        return false;
    value = static_cast<long>(n);
    return true;
}

ParsedCommandLine Fail(std::string message)
{
    // The message quotes what the user typed.
    ParsedCommandLine result;
    result.action = CommandLineAction::kError;
    result.error = Printable(std::move(message));
    return result;
}

bool LooksLikeOption(const std::string& arg) { return arg.size() > 2 && arg.compare(0, 2, "--") == 0; }

} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    ParsedCommandLine result;
    CommandLine& options = result.options;

    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasInlineValue = false;
        if (size_t eq = name.find('='); LooksLikeOption(name) && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            hasInlineValue = true;
        }

        const bool takesValue = name == "--scale" || name == "--root" || name == "--frames" ||
                                name == "--exit-after" || name == "--record" || name == "--audio";
        if (takesValue && !hasInlineValue) {
            if (i + 1 >= args.size() || LooksLikeOption(args[i + 1]))
                return Fail(name + " needs a value");
            value = args[++i];
        } else if (!takesValue && hasInlineValue) {
            if (name == "--help" || name == "--version" || name == "--window" || name == "--mute" ||
                name == "--headless" || name == "--checksums" || name == "--verbose" || name == "--bench" ||
                name == "--json" || name == "--fullscreen" || name == "--trace")
                return Fail(name + " takes no value");
        }

        if (name == "--help") {
            result.action = CommandLineAction::kHelp;
            return result;
        } else if (name == "--version") {
            result.action = CommandLineAction::kVersion;
            return result;
        } else if (name == "--window") {
            options.window = true;
        } else if (name == "--fullscreen") {
            options.fullscreen = true;
        } else if (name == "--scale") {
            long scale = 0;
            if (!ParseWholeNumber(value, 1, kMaxWindowScale, scale))
                return Fail("--scale: expected a whole number from 1 to " + std::to_string(kMaxWindowScale) +
                            ", got '" + value + "'");
            options.scale = static_cast<int>(scale);
            options.scaleGiven = true;
        } else if (name == "--mute") {
            options.mute = true;
        } else if (name == "--root") {
            if (value.empty())
                return Fail("--root: the directory name is empty");
            options.root = value;
        } else if (name == "--headless") {
            options.headless = true;
        } else if (name == "--frames") {
            if (value.empty())
                return Fail("--frames: the directory name is empty");
            options.framesDir = value;
        } else if (name == "--checksums") {
            options.checksums = true;
        } else if (name == "--exit-after") {
            if (!ParseWholeNumber(value, 0, INT_MAX, options.exitAfter))
                return Fail("--exit-after: expected a whole number of frames (0 or more), got '" + value + "'");
        } else if (name == "--verbose") {
            options.verbose = true;
        } else if (name == "--trace") {
            options.trace = true;
        } else if (name == "--record") {
            if (value.empty())
                return Fail("--record: the file name is empty");
            options.recordPath = value;
        } else if (name == "--audio") {
            if (value.empty())
                return Fail("--audio: the file name is empty");
            options.audioPath = value;
        } else if (name == "--bench") {
            options.bench = true;
        } else if (name == "--json") {
            options.json = true;
        } else if (LooksLikeOption(name) || (name.size() > 1 && name[0] == '-')) {
            return Fail("unknown option '" + name + "'");
        } else {
            return Fail("unexpected argument '" + name + "'");
        }
    }

    const bool records = !options.recordPath.empty() || !options.audioPath.empty();
    const char* recordOption = options.recordPath.empty() ? "--audio" : "--record";
    // A benchmark run measures rendering alone: nothing shown, nothing written.
    if (options.json && !options.bench)
        return Fail("--json applies to the --bench report; use --bench --json");
    if (options.bench) {
        for (const auto& [given, name] : {std::pair{options.window, "--window"}, {options.fullscreen, "--fullscreen"},
                                          {options.scaleGiven, "--scale"},
                                          {!options.framesDir.empty(), "--frames"}, {options.checksums, "--checksums"},
                                          {options.exitAfter >= 0, "--exit-after"},
                                          {!options.recordPath.empty(), "--record"}, {!options.audioPath.empty(), "--audio"}}) {
            if (given)
                return Fail(std::string("--bench times the whole headless run; it cannot be combined with ") + name);
        }
        options.headless = true;
    }
    if (options.window && options.fullscreen)
        return Fail("--window and --fullscreen cannot be combined");
    if (options.window && options.headless)
        return Fail("--window and --headless cannot be combined");
    if (options.fullscreen && options.headless)
        return Fail("--fullscreen and --headless cannot be combined");
    if (options.fullscreen && records)
        return Fail(std::string(recordOption) + " runs headless; it cannot be combined with --fullscreen");
    if (options.window && records)
        return Fail(std::string(recordOption) + " runs headless; it cannot be combined with --window");
    if (options.mute && records)
        return Fail(std::string(recordOption) + " always has the music; it cannot be combined with --mute");
    if (options.scaleGiven && options.RunsHeadless() && options.recordPath.empty())
        return Fail("--scale applies to a window or a --record video; it cannot be combined with " +
                    std::string(options.headless ? "--headless" : "--audio") + " alone");
    if (options.exitAfter == 0 && !options.recordPath.empty())
        return Fail("--exit-after 0 shows no frame, which leaves nothing for --record to record");
    return result;
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    return ParseCommandLine(args);
}

const char* UsageText()
{
    return "Usage: velmora [options]\n"
           "A self-running ray-traced demo: an intro, eight scenes, tracker music.\n"
           "\n"
           "  (no options)       play full screen with music (keys below)\n"
           "  --fullscreen       the same, named explicitly\n"
           "  --window           play in a window instead of full screen\n"
           "  --scale N          window size as a whole multiple of the 320 x 176 picture\n"
           "                     (default: the largest that fits the screen), or --record\n"
           "                     video size as a multiple of 320 x 240 (default 3); 1 to 16\n"
           "  --mute             open no sound device\n"
           "  --root DIR         device root holding \"My Documents/Data/\"\n"
           "  --headless         no window, no sound device, virtual clock\n"
           "  --frames DIR       write each presented frame as DIR/frame-NNNN.png\n"
           "  --checksums        print \"NNNN <hash>\" per presented frame\n"
           "  --exit-after N     the exit key reads as pressed once N frames have been\n"
           "                     presented (exactly N frames are shown; 0: held at start)\n"
           "  --verbose          say on stderr which display, drivers, audio device and\n"
           "                     rates the run uses, and how far the last frame was from\n"
           "                     its time\n"
           "  --trace            as --verbose, and log each platform call (display,\n"
           "                     shell, keys, clock, sound) on stderr\n"
           "  --record FILE      no display: write the run as a video with its music,\n"
           "                     FILE ending in .mp4 (H.264, AAC), .mkv (H.264, FLAC) or\n"
           "                     .webm (VP9, Opus); needs the ffmpeg program\n"
           "  --audio FILE.wav   no display: write the music as 16-bit 48 kHz stereo WAV\n"
           "  --bench            play headless without pacing and report per scene the mean\n"
           "                     and worst milliseconds per frame, traces and blocks per\n"
           "                     frame, start-up time and totals (with --root, --mute,\n"
           "                     --verbose, --trace; not with display or output options)\n"
           "  --json             with --bench: the report as JSON\n"
           "  --help             show this text\n"
           "  --version          show the version\n"
           "\n"
           "Keys while playing:\n"
           "  Space              pause and resume picture and music together\n"
           "  F, F11, Alt+Enter  toggle full screen (a double click too)\n"
           "  S, F12             save the picture on screen as velmora-NNNN.png (NNNN\n"
           "                     the frame number) in the current directory\n"
           "  Q, Escape          quit\n"
           "\n"
           "Frames are numbered from 0: 0 to 138 the intro, 139 to 418 the scenes.\n"
           "A recording follows the demo's own clock: the whole run lasts 76.191 s.\n"
           "Played live, frames keep to the same times, following the sound device's\n"
           "clock while there is sound.\n"
           "With no options and no display, velmora records velmora.mp4 in the current\n"
           "directory instead.\n"
           "Exit status: 0 when the demo ends or is quit, 1 when no display can be\n"
           "opened or an output could not be written, 2 for a bad command line, a\n"
           "missing data root, an unusable --frames directory or recording target, or\n"
           "no ffmpeg; 130 or 143 when SIGINT or SIGTERM stopped a recording. SIGINT or\n"
           "SIGTERM quits a played run like Escape (status 0); a closed stdout ends the\n"
           "run cleanly, then the process by SIGPIPE.\n";
}

const char* VersionText() { return "velmora " VELMORA_VERSION "\n"; }
