/*
 * Turns the program's arguments into a CommandLine, or into a one-line refusal, by way of the
 * kOptions table. ParseCommandLine walks the arguments, splits "--name=value", finds each entry,
 * takes its value inline or from the next argument, and records the long name in
 * ParseState::given. It then calls the entry's apply function, which checks the value and stores
 * it. Once every argument is read, CheckCombinations applies the rules between options that no
 * single entry can judge, reading `given` to tell an option that was typed from a default.
 * OptionHelps and UsageText read the same table to build the wrapped --help text.
 */
#include "app/command_line.h"

#include <climits>
#include <cstring>
#include <set>
#include <utility>

#include "app/timeline.h"
#include "app/typing_distance.h"
#include "platform/base/player_controls.h"
#include "platform/base/printable.h"
#include "platform/output/video_layout.h"
#include "remaster/remaster_size.h"

#ifndef VELMORA_VERSION
// Used only when the build defines no version, so VersionText always has a string to join.
#define VELMORA_VERSION "0.0.0"
#endif

namespace {

// What the options write while the command line is read.
struct ParseState {
    // The outcome handed back on success: apply functions write the options into it, and --help
    // and --version write its action.
    ParsedCommandLine result;
    // Flags are recorded as well as valued options. CheckCombinations can then tell "--volume 100"
    // typed by the user from the default 100, and ParseCommandLine uses the same set to refuse a
    // valued option given twice.
    std::set<std::string> given;  // long names seen so far

    CommandLine& options() { return result.options; }
    bool Given(const char* name) const { return given.count(name) != 0; }
};

// Applies one option with its value (empty for a flag); returns the refusal,
// or an empty string when accepted.
using ApplyOption = std::string (*)(ParseState& state, const std::string& value);

struct OptionEntry {
    const char* name;       // "--scale"
    char shortName;         // 'h' for -h; 0 when there is none
    const char* argument;   // the value's name in --help ("N", "DIR"); nullptr for a flag
    const char* help;       // one paragraph; --help and the manual page wrap it
    // Every entry's lambda captures nothing, so it converts to this plain function pointer.
    ApplyOption apply;
};

// Three outcomes, so ReadWholeNumber can tell "not a number" apart from "a number outside the
// allowed range".
enum class NumberCheck { kOk, kNotANumber, kOutOfRange };

// Digits only: no sign, no spaces, no hex, so "-1", "+3" and "3x" are refused
// rather than read as something the user did not write.
NumberCheck ParseWholeNumber(const std::string& text, long minimum, long maximum, long& value)
{
    // An empty value, such as the one "--scale=" gives, is refused as not a number rather than
    // read as 0.
    if (text.empty())
        return NumberCheck::kNotANumber;
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return NumberCheck::kNotANumber;
        // Saturate: any number of digits is still a number, just too large.
        n = n > LLONG_MAX / 100 ? LLONG_MAX / 100 : n * 10 + (c - '0');
    }
    // For example, "17" with the range 1 to 16 gives n = 17 and kOutOfRange; "-1" never gets this
    // far, because the sign is refused as kNotANumber.
    if (n < minimum || n > maximum)
        return NumberCheck::kOutOfRange;
    // The cast cannot lose anything, because n has just been checked to lie between two longs.
    value = static_cast<long>(n);
    return NumberCheck::kOk;
}

// The refusal for a whole-number option's value, or "" when it was read.
std::string ReadWholeNumber(const char* name, const std::string& text, long minimum, long maximum,
                            const std::string& expected, long& value)
{
    // The check also writes `value`, and only on kOk, so on a refusal the caller's field keeps its
    // earlier content.
    switch (ParseWholeNumber(text, minimum, maximum, value)) {
    case NumberCheck::kOk:
        return "";
    case NumberCheck::kNotANumber:
        return std::string(name) + ": expected " + expected + ", got '" + text + "'";
    case NumberCheck::kOutOfRange:
        return std::string(name) + ": " + text + " is out of range (" + std::to_string(minimum) + " to " +
               std::to_string(maximum) + ")";
    }
    // Each enum value returns above; this return only covers a value outside the enum.
    return "";
}

// "1920x1080": two whole numbers joined by an x.
bool ParseFrameSize(const std::string& text, int& width, int& height)
{
    // Only the first x splits the text, so "1x2x3" leaves "2x3" as the height and is refused.
    // "x1080" leaves an empty width, which is refused as well.
    const size_t x = text.find_first_of("xX");
    long w = 0, h = 0;
    // Each side must be a whole number from 1 to INT_MAX. Bounds that depend on the output are
    // checked later, in CheckCombinations.
    if (x == std::string::npos || ParseWholeNumber(text.substr(0, x), 1, INT_MAX, w) != NumberCheck::kOk ||
        ParseWholeNumber(text.substr(x + 1), 1, INT_MAX, h) != NumberCheck::kOk)
        return false;
    // Both fields are written only after both halves have parsed, so a refused size leaves them
    // unchanged.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// --from and --to: a frame number of the whole run.
std::string ReadFrame(const char* name, const std::string& text, int& frame)
{
    long value = 0;
    // The range is 0 to kDemoFrames - 1, so the last frame of the run is the highest value
    // accepted.
    std::string error = ReadWholeNumber(name, text, 0, kDemoFrames - 1,
                                        "a frame number from 0 to " + std::to_string(kDemoFrames - 1), value);
    if (error.empty())
        frame = static_cast<int>(value);
    return error;
}

// --scene: "N" starts at scene N; "N-M" is scenes N to M, both included.
std::string ReadSceneRange(const std::string& text, int& first, int& last)
{
    // The expected-text is shared by both halves of a range, so either half's refusal tells the
    // user the whole accepted form.
    const std::string expected = "0 (the intro) or a scene from 1 to " + std::to_string(kSceneCount) + ", or a range such as 5-6";
    // With no dash, substr(0, npos) is the whole text, and "5" reads as from = 5 while `to` stays
    // -1, meaning "to the end". A leading dash, as in "-3", leaves an empty first half, which is
    // refused.
    const size_t dash = text.find('-');
    long from = 0, to = -1;
    std::string error = ReadWholeNumber("--scene", text.substr(0, dash), 0, kSceneCount, expected, from);
    if (error.empty() && dash != std::string::npos)
        error = ReadWholeNumber("--scene", text.substr(dash + 1), 0, kSceneCount, expected, to);
    if (!error.empty())
        return dash == std::string::npos ? error : error + " in '" + text + "'";
    // For example, "6-5" gives from = 6 and to = 5 and is refused here; "5-5" passes and shows
    // scene 5 alone.
    if (dash != std::string::npos && to < from)
        return "--scene " + text + ": scene " + std::to_string(to) + " comes before scene " + std::to_string(from) +
               "; give the first scene first";
    first = static_cast<int>(from);
    // `last` is -1 when no range was given, which leaves the last frame to --to or to the end of
    // the run.
    last = static_cast<int>(to);
    return "";
}

// Stores a name-like value only when it is non-empty; an empty one, as in "--root=", is refused
// with the option's name and `what` in the message.
std::string NonEmpty(const char* name, const char* what, const std::string& value, std::string& field)
{
    if (value.empty())
        return std::string(name) + ": the " + what + " name is empty";
    field = value;
    return "";
}

// Every option, in --help order. Adding an option is one entry here (and
// its field in CommandLine).
const OptionEntry kOptions[] = {
    {"--fullscreen", 0, nullptr, "play full screen (the default, named explicitly)",
     [](ParseState& s, const std::string&) { s.options().fullscreen = true; return std::string(); }},
    {"--window", 0, nullptr, "play in a window instead of full screen",
     [](ParseState& s, const std::string&) { s.options().window = true; return std::string(); }},
    {"--scale", 0, "N",
     "window size: the 320 x 176 picture times N (default: the largest that fits the screen); with --record "
     "the video keeps the whole 320 x 240 surface times N, black bands included (default 3, not with "
     "--size); 1 to 16",
     [](ParseState& s, const std::string& v) {
         // Range 1 to kMaxWindowScale. scaleGiven is set only on success; it is what
         // CheckCombinations consults, while `scale` itself always holds a number.
         long scale = 0;
         std::string error = ReadWholeNumber("--scale", v, 1, kMaxWindowScale,
                                             "a whole number from 1 to " + std::to_string(kMaxWindowScale), scale);
         if (error.empty()) {
             s.options().scale = static_cast<int>(scale);
             s.options().scaleGiven = true;
         }
         return error;
     }},
    {"--mute", 0, nullptr, "open no sound device (with --record: a video without sound)",
     [](ParseState& s, const std::string&) { s.options().mute = true; return std::string(); }},
    {"--volume", 0, "N",
     "play the music at N % of its full loudness (0 to 100, default 100; / and * change it while playing); "
     "never applies to a --record video or --audio",
     [](ParseState& s, const std::string& v) {
         long volume = 0;
         std::string error = ReadWholeNumber("--volume", v, 0, 100, "a whole number from 0 to 100", volume);
         if (error.empty())
             s.options().volume = static_cast<int>(volume);
         return error;
     }},
    {"--root", 0, "DIR",
     "device root holding \"My Documents/Data/\" (default: the data installed beside the program)",
     [](ParseState& s, const std::string& v) { return NonEmpty("--root", "directory", v, s.options().root); }},
    {"--headless", 0, nullptr, "no window, no sound device, virtual clock",
     [](ParseState& s, const std::string&) { s.options().headless = true; return std::string(); }},
    {"--frames", 0, "DIR", "write each presented frame as DIR/frame-NNNN.png; runs headless unless --window or --fullscreen is given",
     [](ParseState& s, const std::string& v) { return NonEmpty("--frames", "directory", v, s.options().framesDir); }},
    {"--checksums", 0, nullptr,
     "print \"NNNN <hash>\" per presented frame; runs headless unless --window or --fullscreen is given",
     [](ParseState& s, const std::string&) { s.options().checksums = true; return std::string(); }},
    {"--exit-after", 0, "N",
     "the exit key reads as pressed once N frames have been presented (exactly N frames are shown; 0: held "
     "at start)",
     [](ParseState& s, const std::string& v) {
         // Reads straight into exitAfter, a long, which ParseWholeNumber leaves untouched on a
         // refusal, so the -1 default ("never") stays in place.
         return ReadWholeNumber("--exit-after", v, 0, INT_MAX, "a whole number of frames (0 or more)",
                                s.options().exitAfter);
     }},
    {"--scene", 0, "N[-M]",
     "start at scene N (1 to 8; 0 the intro); N-M shows scenes N to M alone (5-5 is scene 5 alone)",
     [](ParseState& s, const std::string& v) { return ReadSceneRange(v, s.options().scene, s.options().lastScene); }},
    {"--from", 0, "F",
     "show frames from F on (0 to 418); each frame shown is the frame of a whole run, with its number and music",
     [](ParseState& s, const std::string& v) { return ReadFrame("--from", v, s.options().fromFrame); }},
    {"--to", 0, "F", "show frames up to F, inclusive (0 to 418)",
     [](ParseState& s, const std::string& v) { return ReadFrame("--to", v, s.options().toFrame); }},
    {"--loop", 0, nullptr, "after the last frame, play again from the first (the intro, or --from or --scene), until quit; without "
     "a display (--headless, --checksums, --frames, --record, --audio) only with --exit-after",
     [](ParseState& s, const std::string&) { s.options().loop = true; return std::string(); }},
    {"--verbose", 0, nullptr,
     "say on stderr which display, drivers, audio device and rates the run uses, and how far the last frame "
     "was from its time",
     [](ParseState& s, const std::string&) { s.options().verbose = true; return std::string(); }},
    {"--trace", 0, nullptr,
     "as --verbose, and log each platform call (display, shell, keys, clock, sound) on stderr",
     [](ParseState& s, const std::string&) { s.options().trace = true; return std::string(); }},
    {"--record", 0, "FILE",
     "no display: write the run as a video with its music, FILE ending in .mp4 (H.264, AAC), .mkv (H.264, "
     "FLAC) or .webm (VP9, Opus); needs the ffmpeg program. By default 1920 x 1080, the picture 6 times "
     "enlarged with sharp pixels",
     [](ParseState& s, const std::string& v) { return NonEmpty("--record", "file", v, s.options().recordPath); }},
    {"--size", 0, "WxH",
     "--record frame size, even, 320x176 to 7680x4320: the picture at the largest whole factor that fits, "
     "centred on black (default 1920x1080: video sites blur anything smaller when they re-encode it). With "
     "--remaster the size the picture is traced at, even, 320x180 to 7680x4320 (default 1920x1080 for files "
     "and --bench, the window's pixel size when played), and the video's size",
     [](ParseState& s, const std::string& v) {
         // ParseFrameSize writes videoWidth and videoHeight only when both halves parse, so a
         // refused --size leaves them at their defaults.
         CommandLine& o = s.options();
         if (!ParseFrameSize(v, o.videoWidth, o.videoHeight))
             return "--size: expected WIDTHxHEIGHT such as 1920x1080, got '" + v + "'";
         return std::string();  // the bounds depend on --remaster
     }},
    {"--quality", 0, "Q", "--record encoding: fast (largest file), good (default) or best (smallest file, slowest)",
     [](ParseState& s, const std::string& v) {
         // ParseVideoQuality decides which names are accepted; this lambda only turns its false
         // into the message.
         if (!ParseVideoQuality(v, &s.options().quality))
             return "--quality: expected fast, good or best, got '" + v + "'";
         return std::string();
     }},
    {"--remaster", 0, nullptr,
     "trace the scenes again at the output's own size, on every core, moving smoothly between the frames, "
     "instead of enlarging the 320 x 180 frame; works with play, --frames, --checksums, --record and --bench",
     [](ParseState& s, const std::string&) { s.options().remaster = true; return std::string(); }},
    {"--threads", 0, "N", "--remaster: render on N threads (default: every core), 1 to 256; every N gives the same pictures",
     [](ParseState& s, const std::string& v) {
         long threads = 0;
         // Range 1 to kMaxThreads; CheckCombinations later refuses --threads when --remaster is
         // absent.
         std::string error = ReadWholeNumber("--threads", v, 1, kMaxThreads,
                                             "a whole number of threads from 1 to " + std::to_string(kMaxThreads), threads);
         if (error.empty())
             s.options().threads = static_cast<int>(threads);
         return error;
     }},
    {"--fps", 0, "N",
     "--remaster with --frames, --checksums or --record: pictures a second of the timeline, one file, line or "
     "video frame each, 24 to 240 (default 60); a played run follows the screen's refresh",
     [](ParseState& s, const std::string& v) {
         long fps = 0;
         // Bounded by kRemasterMinFps and kRemasterMaxFps; CheckCombinations later refuses --fps
         // when --remaster is absent.
         std::string error = ReadWholeNumber("--fps", v, kRemasterMinFps, kRemasterMaxFps,
                                             "a whole number of pictures a second from 24 to 240", fps);
         if (error.empty())
             s.options().fps = static_cast<int>(fps);
         return error;
     }},
    {"--audio", 0, "FILE.wav", "no display: write the music as 16-bit 48 kHz stereo WAV",
     [](ParseState& s, const std::string& v) { return NonEmpty("--audio", "file", v, s.options().audioPath); }},
    {"--bench", 0, nullptr,
     "play headless without pacing and report per scene the mean and worst milliseconds per frame, traces and "
     "blocks per frame, start-up time, totals and how long seeks take (with --root, --mute, --verbose, --trace; "
     "not with display, output or range options)",
     [](ParseState& s, const std::string&) { s.options().bench = true; return std::string(); }},
    {"--json", 0, nullptr, "with --bench: the report as JSON",
     [](ParseState& s, const std::string&) { s.options().json = true; return std::string(); }},
    {"--help", 'h', nullptr, "show this text and exit",
     [](ParseState& s, const std::string&) { s.result.action = CommandLineAction::kHelp; return std::string(); }},
    {"--version", 'V', nullptr, "show the version and exit",
     [](ParseState& s, const std::string&) { s.result.action = CommandLineAction::kVersion; return std::string(); }},
};

ParsedCommandLine Fail(std::string message)
{
    // The message quotes what the user typed.
    ParsedCommandLine result;
    // Any result built here carries kError and default options, so a caller never acts on
    // half-parsed values.
    result.action = CommandLineAction::kError;
    result.error = Printable(std::move(message));
    return result;
}

// Needs more than two characters, so "--" alone, the end-of-options marker, and short forms such
// as "-h" are not long options.
bool LooksLikeOption(const std::string& arg) { return arg.size() > 2 && arg.compare(0, 2, "--") == 0; }

const OptionEntry* FindLong(const std::string& name)
{
    // A linear scan of the table, with exact, case-sensitive matches only.
    for (const OptionEntry& option : kOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

const OptionEntry* FindShort(const std::string& arg)
{
    // Matches only an exact two-character "-X", so bundled letters such as "-hV" are reported as
    // unknown.
    for (const OptionEntry& option : kOptions)
        if (option.shortName != 0 && arg.size() == 2 && arg[0] == '-' && arg[1] == option.shortName)
            return &option;
    return nullptr;
}

// The one option a typo most likely meant: a letter or two off (one for
// short names, so "--r" is no one's typo), and nearer than any other.
const OptionEntry* NearestOption(const std::string& name)
{
    // Only called with names that pass LooksLikeOption, so size() - 2 cannot underflow.
    const size_t typed = name.size() - 2;
    // Edits allowed by typed length: 7 or more letters allow 2, 3 to 6 allow 1, and 1 or 2 allow
    // 0. With 0 allowed, only an exact name would qualify, and FindLong has already found that, so
    // such names get no hint.
    const int allowed = typed >= 7 ? 2 : typed >= 3 ? 1 : 0;
    const OptionEntry* nearest = nullptr;
    // Starting one past the allowance means a first candidate within the allowance always replaces
    // it.
    int best = allowed + 1;
    bool tie = false;
    for (const OptionEntry& option : kOptions) {
        // Lengths further apart than that are further apart in edits too:
        // a long argument costs no table.
        const size_t length = std::strlen(option.name) - 2;
        // For example, "--windw" has 5 letters and may be 1 edit off, so "--window" (6 letters) is
        // compared, while "--fullscreen" (10 letters) is skipped without computing a distance.
        if ((typed > length ? typed - length : length - typed) > static_cast<size_t>(allowed))
            continue;
        const int distance = TypingDistance(name.substr(2), option.name + 2);
        if (distance < best) {
            nearest = &option;
            best = distance;
            // A strictly nearer option clears any tie among options that were farther away.
            tie = false;
        } else if (distance == best) {
            tie = true;
        }
    }
    // Two options at the same best distance make no single guess, so no hint is given.
    return tie ? nullptr : nearest;
}

// Names must be given in full, so an option added later can never make a
// script's abbreviation ambiguous; a unique prefix or a near miss earns a hint.
std::string UnknownOption(const std::string& name)
{
    std::string message = "unknown option '" + name + "'";
    // A short form or a bare word gets no hint, because the prefix and distance checks assume a
    // leading "--".
    if (!LooksLikeOption(name))
        return message;
    const OptionEntry* match = nullptr;
    int matches = 0;
    for (const OptionEntry& option : kOptions) {
        // Counts the options that the typed name begins: "--sca" matches only "--scale" and earns
        // a hint, while "--s" matches "--scale", "--scene" and "--size" and falls through to the
        // distance search.
        if (std::string(option.name).compare(0, name.size(), name) == 0) {
            match = &option;
            ++matches;
        }
    }
    if (matches == 1)
        return message + " (options are not abbreviated: did you mean '" + match->name + "'?)";
    if (const OptionEntry* nearest = NearestOption(name))
        return message + " (did you mean '" + nearest->name + "'?)";
    return message;
}

// Which option made the run headless, for the messages that depend on it.
const char* HeadlessBecauseOf(const CommandLine& options)
{
    // The order decides which option is named when several apply. The final fallback assumes
    // checksums or frames, so it is only meaningful when RunsHeadless() holds.
    if (options.headless)
        return "--headless";
    if (!options.recordPath.empty())
        return "--record";
    if (!options.audioPath.empty())
        return "--audio";
    return options.checksums ? "--checksums" : "--frames";
}

// The rules between options, once all are read.
ParsedCommandLine CheckCombinations(ParseState& state)
{
    // Checks run in a fixed order and the first failure is returned, so earlier rules decide which
    // message a user sees when several are broken.
    CommandLine& options = state.options();
    // The recording options are grouped because both run headless and write the music unchanged;
    // recordOption names --record whenever it is present, even when --audio is also given.
    const bool records = !options.recordPath.empty() || !options.audioPath.empty();
    const char* recordOption = options.recordPath.empty() ? "--audio" : "--record";
    // A benchmark run measures rendering alone: nothing shown, nothing written.
    if (options.json && !options.bench)
        return Fail("--json applies to the --bench report; use --bench --json");
    if (options.bench) {
        for (const char* name : {"--window", "--fullscreen", "--scale", "--frames", "--checksums", "--exit-after", "--record", "--audio",
                                 "--size", "--quality", "--scene", "--from", "--to", "--loop", "--volume"}) {
            // The remaster's bench is timed at a size of the user's choosing.
            if (state.Given(name) && !(options.remaster && std::string(name) == "--size"))
                return Fail(std::string("--bench times the whole headless run; it cannot be combined with ") + name);
        }
        // Forced after the bench's conflicts are checked, so the RunsHeadless() rules below treat
        // a bench run as headless.
        options.headless = true;
    }
    if (state.Given("--threads") && !options.remaster)
        return Fail("--threads applies to --remaster");
    if (state.Given("--fps") && !options.remaster)
        return Fail("--fps applies to --remaster");
    if (state.Given("--size")) {
        // Built from the parsed numbers, not the typed text, so "1920X1080" is quoted back as
        // "--size 1920x1080".
        const std::string given = "--size " + std::to_string(options.videoWidth) + "x" + std::to_string(options.videoHeight);
        if (options.remaster) {
            // Without --remaster the same numbers are a --record frame size, checked by
            // CheckVideoSize instead.
            if (const std::string why = RemasterSizeProblem(options.videoWidth, options.videoHeight); !why.empty())
                return Fail(given + ": " + why);
        } else if (const std::string why = CheckVideoSize(options.videoWidth, options.videoHeight); !why.empty()) {
            return Fail(given + ": " + why);
        }
    }
    if (options.remaster && state.Given("--scale") && !options.recordPath.empty())
        return Fail("--scale keeps the whole 4:3 surface of the exact picture; a --remaster video takes --size");
    // Both fields default to -1, so this fires only when both options were actually given.
    if (options.scene >= 0 && options.fromFrame >= 0)
        return Fail("--scene and --from both choose the first frame; give one of them");
    if (options.lastScene >= 0 && options.toFrame >= 0)
        return Fail("--scene " + std::to_string(options.scene) + "-" + std::to_string(options.lastScene) +
                    " and --to both choose the last frame; give one of them");
    // For example, "--from 300 --to 200" gives a first frame of 300 and a last of 200, and is
    // refused here.
    if (options.FirstFrame() > options.LastFrame())
        return Fail("--to " + std::to_string(options.LastFrame()) + " lies before the first frame " +
                    std::to_string(options.FirstFrame()));
    // Checked before the general headless rule so that the message names the recording option
    // rather than the headless cause.
    if (options.loop && records && options.exitAfter < 0)
        return Fail(std::string(recordOption) + " with --loop would never end; add --exit-after N");
    // Unpaced and with no one to press Escape, a headless loop only fills the disk.
    if (options.loop && options.RunsHeadless() && options.exitAfter < 0)
        return Fail(std::string(HeadlessBecauseOf(options)) + " with --loop would never end; add --exit-after N");
    if (options.window && options.headless)
        return Fail("--window and --headless cannot be combined");
    if (options.window && options.fullscreen)
        return Fail("--window and --fullscreen cannot be combined");
    if (options.fullscreen && options.headless)
        return Fail("--fullscreen and --headless cannot be combined");
    if (options.fullscreen && records)
        return Fail(std::string(recordOption) + " runs headless; it cannot be combined with --fullscreen");
    if (options.window && records)
        return Fail(std::string(recordOption) + " runs headless; it cannot be combined with --window");
    // Files keep the music exactly; only a device plays it quieter.
    if (state.Given("--volume") && records)
        return Fail(std::string(recordOption) + " keeps the music as it is; --volume applies to a played run");
    // Any headless run opens no sound device, so a volume would have nothing to act on.
    if (state.Given("--volume") && options.RunsHeadless())
        return Fail("--volume applies to the sound a played run opens; it cannot be combined with " +
                    std::string(HeadlessBecauseOf(options)));
    if (state.Given("--volume") && options.mute)
        return Fail("--volume and --mute cannot be combined: --mute opens no sound device");
    // A silent video is fine; a soundtrack without its music is nothing.
    if (options.mute && !options.audioPath.empty())
        return Fail("--audio always has the music; it cannot be combined with --mute");
    if (state.Given("--size") && state.Given("--scale"))
        return Fail("--size and --scale cannot be combined: --size fits the picture alone into a frame of that "
                    "size, --scale keeps the whole 4:3 surface");
    // --size is allowed without --record only when --remaster reads it as the traced picture size.
    for (const char* name : {"--size", "--quality"}) {
        if (state.Given(name) && options.recordPath.empty() && !(options.remaster && std::string(name) == "--size"))
            return Fail(std::string(name) + " applies to a --record video");
    }
    // --scale is accepted with a headless run only when --record is there to use it.
    if (state.Given("--scale") && options.RunsHeadless() && options.recordPath.empty())
        return Fail("--scale applies to a window or a --record video; it cannot be combined with " +
                    std::string(HeadlessBecauseOf(options)) + " alone");
    // exitAfter 0 means the exit key reads as pressed before any frame, so a recording would be
    // empty.
    if (options.exitAfter == 0 && !options.recordPath.empty())
        return Fail("--exit-after 0 shows no frame, which leaves nothing for --record to record");
    return state.result;
}

} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    ParseState state;
    // Once "--" is seen, every later argument falls through to "unexpected argument"; a second
    // "--" is reported the same way.
    bool optionsEnded = false;

    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        if (!optionsEnded && name == "--") {
            optionsEnded = true;
            continue;
        }
        std::string value;
        bool hasInlineValue = false;
        // Only long options split at '=': "--scale=3" becomes "--scale" with "3", while "-h=1"
        // stays whole and is refused as unknown.
        if (size_t eq = name.find('='); LooksLikeOption(name) && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            hasInlineValue = true;
        }

        const OptionEntry* option = nullptr;
        if (!optionsEnded)
            option = LooksLikeOption(name) ? FindLong(name) : FindShort(name);
        if (option == nullptr) {
            // A word beginning with a dash gets the unknown-option message with any hint; a bare
            // word, or anything after "--", is an unexpected argument.
            if (!optionsEnded && (LooksLikeOption(name) || (name.size() > 1 && name[0] == '-')))
                return Fail(UnknownOption(name));
            return Fail("unexpected argument '" + args[i] + "'");
        }

        if (option->argument != nullptr && !hasInlineValue) {
            // A following argument that looks like a long option is not taken as the value, so
            // "--root --mute" is refused. "--from -1" does take "-1", which the number check then
            // refuses.
            if (i + 1 >= args.size() || LooksLikeOption(args[i + 1]))
                return Fail(std::string(option->name) + " needs a value");
            value = args[++i];
        } else if (option->argument == nullptr && hasInlineValue) {
            return Fail(std::string(option->name) + " takes no value");
        }
        // A second value would silently override the first: say so instead.
        if (option->argument != nullptr && state.Given(option->name))
            return Fail(std::string(option->name) + " is given twice; give it once");
        // Recorded before apply runs, so a refused value still counts as given; the refusal ends
        // the parse anyway.
        state.given.insert(option->name);

        if (std::string error = option->apply(state, value); !error.empty())
            return Fail(std::move(error));
        // --help and --version stop the parse at once, so later arguments and CheckCombinations
        // are ignored. An error earlier on the line still wins, because it returns first.
        if (state.result.action != CommandLineAction::kRun)
            return state.result;
    }
    return CheckCombinations(state);
}

int CommandLine::FirstFrame() const
{
    // A scene takes precedence here; CheckCombinations refuses --scene together with --from.
    if (scene >= 0)
        return ChapterStartFrame(scene);
    // With neither option given the run starts at frame 0.
    return fromFrame >= 0 ? fromFrame : 0;
}

int CommandLine::LastFrame() const
{
    if (lastScene >= 0)
        return ChapterStartFrame(lastScene + 1) - 1;  // the last scene's "next" starts at kDemoFrames
    // With neither --scene N-M nor --to, the run ends at the last frame, kDemoFrames - 1.
    return toFrame >= 0 ? toFrame : kDemoFrames - 1;
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv)
{
    std::vector<std::string> args;
    // argv[0] is skipped, and a null entry becomes an empty string, which is then refused as an
    // unexpected argument.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    return ParseCommandLine(args);
}

std::vector<OptionHelp> OptionHelps()
{
    std::vector<OptionHelp> helps;
    // The copy keeps table order, so --help lists options in the order kOptions declares them.
    for (const OptionEntry& option : kOptions) {
        OptionHelp help;
        if (option.shortName != 0)
            help.shortName = std::string("-") + option.shortName;
        help.name = option.name;
        // A flag's null argument becomes an empty string, which FormatOption reads as "no value".
        help.argument = option.argument ? option.argument : "";
        help.text = option.help;
        helps.push_back(std::move(help));
    }
    return helps;
}

namespace {

constexpr size_t kHelpColumn = 21;
constexpr size_t kHelpWidth = 79;

// One option's lines: the names, then the text wrapped at word boundaries.
std::string FormatOption(const OptionHelp& option)
{
    // For example, "  -h, --help", or "  --scale N" once the argument is appended.
    std::string head = "  " + (option.shortName.empty() ? std::string() : option.shortName + ", ") + option.name;
    if (!option.argument.empty())
        head += " " + option.argument;
    std::string out = head;
    size_t lineLength = head.size();
    bool lineHasWords = false;
    // A head that leaves fewer than two spaces before column 21 puts the text on the next line. "
    // --audio FILE.wav" (19 characters) still fits, with two spaces of padding.
    if (lineLength + 2 > kHelpColumn) {
        out += "\n";
        lineLength = 0;
    }
    size_t start = 0;
    while (start < option.text.size()) {
        // Words are split on single spaces; text with no spaces is one word, and empty text adds
        // only the head and a newline.
        size_t end = option.text.find(' ', start);
        if (end == std::string::npos)
            end = option.text.size();
        const std::string word = option.text.substr(start, end - start);
        start = end + 1;
        // A word goes on the current line only while the line stays within 79 columns. The first
        // word of a line is always placed, so one very long word can pass column 79.
        if (lineHasWords && lineLength + 1 + word.size() > kHelpWidth) {
            out += "\n";
            lineLength = 0;
            lineHasWords = false;
        }
        if (!lineHasWords) {
            // lineLength is either the head's length (at most 19 here) or 0, so this subtraction
            // cannot underflow.
            out += std::string(kHelpColumn - lineLength, ' ');
            lineLength = kHelpColumn;
        } else {
            out += " ";
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
        lineHasWords = true;
    }
    return out + "\n";
}

} // namespace

const char* UsageText()
{
    // Built once, on the first call, from a lambda; the static string keeps the returned pointer
    // valid for the rest of the program.
    static const std::string text = [] {
        std::string usage = "Usage: velmora [options]\n"
                            "A self-running ray-traced demo: an intro, eight scenes, tracker music.\n"
                            "\n"
                            "  (no options)       play full screen with music (keys below)\n";
        for (const OptionHelp& option : OptionHelps())
            usage += FormatOption(option);
        usage += "\n"
                 "Keys while playing:\n";
        for (const PlayerControl& control : PlayerControls())
            usage += FormatOption({"", control.label, "", control.help});
        usage +=                  "Played live, frames keep to the same times as a recording, following the\n"
                 "sound device's clock while there is sound.\n"
                 "\n"
                 "Options are written in full (no abbreviations); a value follows as the next\n"
                 "argument or after '='. An option that takes a value may be given once. '--'\n"
                 "ends the options.\n"
                 "Frames are numbered from 0: 0 to 138 the intro, 139 to 418 the scenes.\n"
                 "A recording follows the demo's own clock: the whole run lasts 76.191 s.\n"
                 "With no options and no display at all, velmora records velmora.mp4 in the\n"
                 "current directory instead (velmora-2.mp4, ... when that name is taken); a\n"
                 "display that is named but cannot be opened is an error.\n"
                 "Exit status: 0 when the demo ends or is quit, 1 when no display can be\n"
                 "opened or an output could not be written, 2 for a bad command line, a\n"
                 "missing data root, an unusable --frames directory or recording target, or\n"
                 "no ffmpeg; 130 or 143 when SIGINT or SIGTERM stopped a recording. SIGINT or\n"
                 "SIGTERM quits a played run like Escape (status 0); a closed stdout ends the\n"
                 "run cleanly, then the process by SIGPIPE.\n";
        return usage;
    }();
    return text.c_str();
}

// Adjacent string literals join at compile time, so the text needs no buffer.
const char* VersionText() { return "velmora " VELMORA_VERSION "\n"; }
