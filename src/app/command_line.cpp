#include "app/command_line.h"

#include <climits>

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
    // The message quotes what the user typed; a control character in it
    // must not break the one-line refusal or drive the terminal.
    for (char& c : message)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    ParsedCommandLine result;
    result.action = CommandLineAction::kError;
    result.error = std::move(message);
    return result;
}

bool LooksLikeOption(const std::string& arg) { return arg.size() > 2 && arg.compare(0, 2, "--") == 0; }

} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    ParsedCommandLine result;
    CommandLine& options = result.options;
    bool scaleGiven = false;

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
                                name == "--exit-after";
        if (takesValue && !hasInlineValue) {
            if (i + 1 >= args.size() || LooksLikeOption(args[i + 1]))
                return Fail(name + " needs a value");
            value = args[++i];
        } else if (!takesValue && hasInlineValue) {
            if (name == "--help" || name == "--version" || name == "--window" || name == "--mute" ||
                name == "--headless" || name == "--checksums" || name == "--verbose")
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
        } else if (name == "--scale") {
            long scale = 0;
            if (!ParseWholeNumber(value, 1, kMaxWindowScale, scale))
                return Fail("--scale: expected a whole number from 1 to " + std::to_string(kMaxWindowScale) +
                            ", got '" + value + "'");
            options.scale = static_cast<int>(scale);
            scaleGiven = true;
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
        } else if (LooksLikeOption(name) || (name.size() > 1 && name[0] == '-')) {
            return Fail("unknown option '" + name + "'");
        } else {
            return Fail("unexpected argument '" + name + "'");
        }
    }

    if (options.window && options.headless)
        return Fail("--window and --headless cannot be combined");
    if (scaleGiven && options.headless)
        return Fail("--scale applies to a window; it cannot be combined with --headless");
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
           "  (no options)       play full screen with music; Escape quits\n"
           "  --window           play in a window instead of full screen\n"
           "  --scale N          window size as a whole multiple of 320 x 240 (1 to 16, default 3)\n"
           "  --mute             open no sound device\n"
           "  --root DIR         device root holding \"My Documents/Data/\"\n"
           "  --headless         no window, no sound device, virtual clock\n"
           "  --frames DIR       write each presented frame as DIR/frame-NNNN.png\n"
           "  --checksums        print \"NNNN <hash>\" per presented frame\n"
           "  --exit-after N     the exit key reads as pressed once N frames have been\n"
           "                     presented (exactly N frames are shown; 0: held at start)\n"
           "  --verbose          log each platform call (display, shell, sound) on stderr\n"
           "  --help             show this text\n"
           "  --version          show the version\n"
           "\n"
           "Frames are numbered from 0: 0 to 138 the intro, 139 to 418 the scenes.\n"
           "Exit status: 0 when the demo ends or is quit, 1 when no display opens or a\n"
           "frame cannot be written, 2 for a bad command line, a missing data root or an\n"
           "unusable --frames directory. SIGINT or SIGTERM ends the run cleanly, then the\n"
           "process by that signal.\n";
}

const char* VersionText() { return "velmora " VELMORA_VERSION "\n"; }
