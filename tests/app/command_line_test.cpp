#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "platform/base/display_layout.h"
#include "platform/output/video_layout.h"

namespace {

// Takes the vector by value so braced lists of literals can be passed directly; it forwards to
// ParseCommandLine unchanged.
ParsedCommandLine Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

} // namespace

TEST(CommandLine, NoOptionsPlaysFullScreenWithMusic)
{
    // -1 is a value the command line itself refuses for --exit-after, so it marks the option as
    // not given. The scale default is 3.
    ParsedCommandLine parsed = Parse({});
    ASSERT_EQ(parsed.action, CommandLineAction::kRun);
    EXPECT_FALSE(parsed.options.window);
    EXPECT_FALSE(parsed.options.headless);
    EXPECT_FALSE(parsed.options.mute);
    EXPECT_EQ(parsed.options.scale, 3);
    EXPECT_EQ(parsed.options.exitAfter, -1);
    EXPECT_TRUE(parsed.options.root.empty());
    EXPECT_TRUE(parsed.options.framesDir.empty());
}

TEST(CommandLine, EveryOptionReachesItsField)
{
    // One call sets every run option, with values given as separate arguments. --trace is left out
    // to show that a flag not given stays false.
    ParsedCommandLine parsed = Parse({"--window", "--scale", "5", "--mute", "--root", "/data", "--frames",
                                      "out", "--checksums", "--exit-after", "12", "--verbose"});
    ASSERT_EQ(parsed.action, CommandLineAction::kRun) << parsed.error;
    const CommandLine& o = parsed.options;
    EXPECT_TRUE(o.window);
    EXPECT_EQ(o.scale, 5);
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.root, "/data");
    EXPECT_EQ(o.framesDir, "out");
    EXPECT_TRUE(o.checksums);
    EXPECT_EQ(o.exitAfter, 12);
    EXPECT_TRUE(o.verbose);
    EXPECT_FALSE(o.trace);
    // scaleGiven records that --scale was typed, apart from the value that scale ends up holding.
    EXPECT_TRUE(o.scaleGiven);

    // Without --scale, scaleGiven stays false even though scale holds its default. The volume
    // defaults to 100.
    ParsedCommandLine full = Parse({"--fullscreen", "--trace", "--mute"});
    ASSERT_EQ(full.action, CommandLineAction::kRun) << full.error;
    EXPECT_TRUE(full.options.fullscreen);
    EXPECT_FALSE(full.options.window);
    EXPECT_TRUE(full.options.trace);
    EXPECT_FALSE(full.options.scaleGiven) << "the window then fits the screen";
    EXPECT_EQ(full.options.volume, 100);

    // The volume of a played run, window or full screen, watched outputs too.
    EXPECT_EQ(Parse({"--volume", "0"}).options.volume, 0);
    // --volume accepts both the separate and the = form. It is also accepted for a window run that
    // prints checksums.
    EXPECT_EQ(Parse({"--window", "--volume=100"}).options.volume, 100);
    EXPECT_EQ(Parse({"--window", "--checksums", "--volume", "35"}).options.volume, 35);

    // After '=' the rest of the argument is the value as a whole, spaces included; =0 is a valid
    // --exit-after.
    ParsedCommandLine inlineForm = Parse({"--headless", "--exit-after=0", "--frames=dir with space"});
    ASSERT_EQ(inlineForm.action, CommandLineAction::kRun) << inlineForm.error;
    EXPECT_TRUE(inlineForm.options.headless);
    EXPECT_EQ(inlineForm.options.exitAfter, 0);
    EXPECT_EQ(inlineForm.options.framesDir, "dir with space");
}

// Which frames a run shows, from the options that choose them.
TEST(CommandLine, RangeOptionsChooseTheFirstAndLastFrame)
{
    // The whole run covers frames 0 to 418. --scene N alone starts at scene N's first frame and
    // runs to the end. A range such as 5-6 ends at the last frame of its last scene: 5-5 gives 279
    // to 313, and 5-6 gives 279 to 348. Scene 0 spans 0 to 138.
    struct Case {
        std::vector<std::string> args;
        int first, last;
        bool loop;
    } cases[] = {
        {{}, 0, 418, false},
        {{"--scene", "0"}, 0, 418, false},
        {{"--scene", "1"}, 139, 418, false},
        {{"--scene", "8"}, 384, 418, false},
        {{"--from", "7", "--to", "7"}, 7, 7, false},
        {{"--to=300", "--loop"}, 0, 300, true},
        {{"--scene", "5", "--to", "313"}, 279, 313, false},
        // A range of scenes ends with its last scene's last frame.
        {{"--scene", "5-5"}, 279, 313, false},
        {{"--scene=5-6"}, 279, 348, false},
        {{"--scene", "0-0"}, 0, 138, false},
        {{"--scene", "0-8"}, 0, 418, false},
        {{"--scene", "8-8"}, 384, 418, false},
        {{"--record", "a.mp4", "--scene", "1-2"}, 139, 208, false},
        {{"--checksums", "--scene", "3-3", "--loop", "--exit-after", "70"}, 209, 243, true},
        {{"--record", "a.mp4", "--loop", "--exit-after", "50"}, 0, 418, true},
        // Headless loops end at --exit-after; a watched one when quit.
        {{"--checksums", "--loop", "--exit-after", "500"}, 0, 418, true},
        {{"--headless", "--scene", "8", "--loop", "--exit-after=70"}, 384, 418, true},
        {{"--checksums", "--window", "--loop"}, 0, 418, true},
        {{"--frames", "out", "--fullscreen", "--loop"}, 0, 418, true},
    };
    // loop is checked as parsed; FirstFrame and LastFrame give the same range with or without it.
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = Parse(c.args);
        ASSERT_EQ(parsed.action, CommandLineAction::kRun) << parsed.error;
        EXPECT_EQ(parsed.options.FirstFrame(), c.first);
        EXPECT_EQ(parsed.options.LastFrame(), c.last);
        EXPECT_EQ(parsed.options.loop, c.loop);
    }
}

// Help and version win as soon as they are reached, so later arguments are not checked, not even a
// trailing --scale with no value. An error in an argument before them still ends the parse as
// kError.
TEST(CommandLine, HelpAndVersionWinOverTheRest)
{
    EXPECT_EQ(Parse({"--headless", "--help"}).action, CommandLineAction::kHelp);
    EXPECT_EQ(Parse({"--version", "--bogus"}).action, CommandLineAction::kVersion);
    EXPECT_EQ(Parse({"-h"}).action, CommandLineAction::kHelp);
    EXPECT_EQ(Parse({"--mute", "-V", "--scale"}).action, CommandLineAction::kVersion);
    // Options that come before are still checked.
    EXPECT_EQ(Parse({"--bogus", "--help"}).action, CommandLineAction::kError);
}

// "--" ends the options; velmora takes no other arguments, so what follows
// is refused as an argument, not read as an option.
TEST(CommandLine, DoubleDashEndsTheOptions)
{
    // A trailing "--" with nothing after it is accepted. Anything after it, even text shaped like
    // an option, is a stray argument and is quoted as given in the error.
    ParsedCommandLine alone = Parse({"--headless", "--"});
    ASSERT_EQ(alone.action, CommandLineAction::kRun) << alone.error;
    EXPECT_TRUE(alone.options.headless);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--", "--help"}, {"--", "-h"},
                                                 {"--", "--"}, {"--", "--scale=2"}}) {
        ParsedCommandLine parsed = Parse(args);
        EXPECT_EQ(parsed.action, CommandLineAction::kError) << args[1];
        EXPECT_EQ(parsed.error, "unexpected argument '" + args[1] + "'");
    }
}

TEST(CommandLine, OptionsAreNeverAbbreviatedButAUniquePrefixGetsAHint)
{
    // A prefix of exactly one option gets the abbreviation hint. With the =value form, the value
    // is cut off before matching, as "--exit=3" shows.
    EXPECT_EQ(Parse({"--win"}).error, "unknown option '--win' (options are not abbreviated: did you mean '--window'?)");
    EXPECT_EQ(Parse({"--exit=3"}).error,
              "unknown option '--exit' (options are not abbreviated: did you mean '--exit-after'?)");
    // --root and --record: no single guess.
    EXPECT_EQ(Parse({"--r", "x"}).error, "unknown option '--r'");
}

// A near miss is a typo: a letter left out, added, changed or two swapped.
TEST(CommandLine, ATypoGetsTheOptionItMissed)
{
    // A hint comes from a single edit: a letter deleted, inserted, changed, or two neighbours
    // swapped ("--chekcsums"). "--scele" is one change away from both --scale and --scene, so it
    // gets no hint. "--muet2" needs a swap and a deletion, which is two edits.
    const std::pair<const char*, const char*> cases[] = {
        {"--windwo", "unknown option '--windwo' (did you mean '--window'?)"},
        {"--fulscreen", "unknown option '--fulscreen' (did you mean '--fullscreen'?)"},
        {"--windows", "unknown option '--windows' (did you mean '--window'?)"},
        {"--fullscren=1", "unknown option '--fullscren' (did you mean '--fullscreen'?)"},
        {"--chekcsums", "unknown option '--chekcsums' (did you mean '--checksums'?)"},
        {"--exit-afetr", "unknown option '--exit-afetr' (did you mean '--exit-after'?)"},
        {"--exitafter", "unknown option '--exitafter' (did you mean '--exit-after'?)"},
        {"--heedless", "unknown option '--heedless' (did you mean '--headless'?)"},
        {"--mite", "unknown option '--mite' (did you mean '--mute'?)"},
        // Two edits on a short name, or as near to two options: no guess.
        {"--muet2", "unknown option '--muet2'"},
        {"--scele", "unknown option '--scele'"},
        {"--xy", "unknown option '--xy'"},
        {"--bogus", "unknown option '--bogus'"},
        {"--fullscreeeeen", "unknown option '--fullscreeeeen'"},
    };
    for (const auto& [arg, error] : cases)
        EXPECT_EQ(Parse({arg}).error, error) << arg;
}

// A second value would silently win over the first; flags may repeat.
TEST(CommandLine, AValueOptionGivenTwiceIsRefused)
{
    // A value option is refused the second time even with the same value, as with --exit-after 1
    // given twice. The message must start with the option name: any =value is cut from the first
    // argument before comparing, so "--root=a" expects the message to start with "--root".
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--scale", "2", "--window", "--scale", "3"}, {"--root=a", "--root", "a"},
          {"--record", "a.mp4", "--record=b.mp4"}, {"--exit-after", "1", "--exit-after", "1"}}) {
        ParsedCommandLine parsed = Parse(args);
        EXPECT_EQ(parsed.action, CommandLineAction::kError) << args[0];
        EXPECT_NE(parsed.error.find("given twice"), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.error.rfind(args[0].substr(0, args[0].find('=')), 0), 0u) << parsed.error;
    }
    // Flags may repeat freely, since a second copy changes nothing.
    ParsedCommandLine flags = Parse({"--mute", "--mute", "--headless", "--headless"});
    EXPECT_EQ(flags.action, CommandLineAction::kRun) << flags.error;
}

// Digits that make too large (or too small) a number say so; anything else
// is not a number.
TEST(CommandLine, NumbersOutOfRangeSaySo)
{
    // "Out of range" is reported only for text made of digits. 2147483648 is one past the int
    // maximum, and a thirty-digit string must be caught rather than wrap into a wrong value. A
    // sign or an exponent makes the text "not a number", so "-2" is refused as not a whole number
    // rather than as below 1.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--exit-after", "99999999999"}, "--exit-after: 99999999999 is out of range (0 to 2147483647)"},
        {{"--exit-after", "2147483648"}, "--exit-after: 2147483648 is out of range (0 to 2147483647)"},
        {{"--exit-after", "123456789012345678901234567890"},
         "--exit-after: 123456789012345678901234567890 is out of range (0 to 2147483647)"},
        {{"--scale", "17"}, "--scale: 17 is out of range (1 to 16)"},
        {{"--scale", "0"}, "--scale: 0 is out of range (1 to 16)"},
        {{"--scale", "-2"}, "--scale: expected a whole number from 1 to 16, got '-2'"},
        {{"--exit-after", "1e3"}, "--exit-after: expected a whole number of frames (0 or more), got '1e3'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.args).error, c.error);
    // Leading zeros are ignored, even with twenty digits in all.
    EXPECT_EQ(Parse({"--exit-after", "00000000000000000042"}).options.exitAfter, 42);
}

// Checksums and frames are for reading: they run headless unless a window
// is asked for, and then --scale sizes it.
TEST(CommandLine, ChecksumsAndFramesRunHeadlessUnlessAWindowIsAskedFor)
{
    // --checksums or --frames alone make the run headless, --exit-after alone does not, and
    // --window overrides both.
    EXPECT_TRUE(Parse({"--checksums"}).options.RunsHeadless());
    EXPECT_TRUE(Parse({"--frames", "out"}).options.RunsHeadless());
    EXPECT_FALSE(Parse({"--exit-after", "3"}).options.RunsHeadless());
    ParsedCommandLine window = Parse({"--window", "--checksums", "--frames", "out", "--scale", "2"});
    ASSERT_EQ(window.action, CommandLineAction::kRun) << window.error;
    EXPECT_FALSE(window.options.RunsHeadless());
    // The error names whichever output made the run headless: --checksums in one case, --frames in
    // the other.
    EXPECT_EQ(Parse({"--checksums", "--scale", "2"}).error,
              "--scale applies to a window or a --record video; it cannot be combined with --checksums alone");
    EXPECT_EQ(Parse({"--frames", "out", "--scale", "2"}).error,
              "--scale applies to a window or a --record video; it cannot be combined with --frames alone");
}

TEST(CommandLine, BadCommandLinesGiveOneLineNamingTheProblem)
{
    // mentions is a fragment the error must contain, usually the offending option or the quoted
    // value.
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // Limits shown by these cases: a --record --size runs from 320 x 176 to 7680 x 4320 with an
    // even width, so 1921 is refused. A --remaster size starts at 320x180. --loop is refused
    // wherever nothing could end the run. --volume applies only to a played run that opens sound.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"-x"}, "-x"},
        {{"stray"}, "stray"},
        {{"--scale", "0"}, "--scale"},
        {{"--scale", "17"}, "--scale"},
        {{"--scale", "banana"}, "banana"},
        {{"--scale", "3x"}, "3x"},
        {{"--scale", "+3"}, "+3"},
        {{"--scale", " 3"}, "--scale"},
        {{"--scale="}, "--scale"},
        {{"--exit-after", "-1"}, "-1"},
        {{"--exit-after", "99999999999"}, "--exit-after"},
        {{"--exit-after", "2147483648"}, "--exit-after"},
        {{"--exit-after"}, "--exit-after"},
        {{"--frames", "--checksums"}, "--frames"},
        {{"--root"}, "--root"},
        {{"--root="}, "--root"},
        {{"--frames", ""}, "--frames"},
        {{"--mute=yes"}, "--mute"},
        {{"--window", "--headless"}, "--headless"},
        {{"--headless", "--scale", "2"}, "--scale"},
        {{"--record"}, "--record"},
        {{"--record="}, "--record"},
        {{"--audio", ""}, "--audio"},
        {{"--record", "a.mp4", "--window"}, "--window"},
        {{"--audio", "a.wav", "--mute"}, "--mute"},
        {{"--audio", "a.wav", "--scale", "2"}, "--scale"},
        {{"--record", "a.mp4", "--exit-after", "0"}, "--exit-after 0"},
        {{"--json"}, "--json"},
        {{"--bench=yes"}, "--bench"},
        {{"--bench", "--window"}, "--window"},
        {{"--bench", "--scale", "2"}, "--scale"},
        {{"--bench", "--frames", "out"}, "--frames"},
        {{"--checksums", "--bench"}, "--checksums"},
        {{"--bench", "--exit-after", "3"}, "--exit-after"},
        {{"--bench", "--record", "a.mp4"}, "--record"},
        {{"--bench", "--size", "1280x720"}, "--size"},
        {{"--bench", "--quality", "fast"}, "--quality"},
        {{"--record", "a.mp4", "--size", "big"}, "WIDTHxHEIGHT"},
        {{"--record", "a.mp4", "--size", "1920x"}, "'1920x'"},
        {{"--record", "a.mp4", "--size", "x1080"}, "'x1080'"},
        {{"--record", "a.mp4", "--size", "-1920x1080"}, "--size"},
        {{"--record", "a.mp4", "--size", "1920*1080"}, "'1920*1080'"},
        {{"--record", "a.mp4", "--size", "318x1080"}, "at least 320 x 176"},
        {{"--record", "a.mp4", "--size", "1920x174"}, "at least 320 x 176"},
        {{"--record", "a.mp4", "--size", "1921x1080"}, "even"},
        {{"--record", "a.mp4", "--size", "7682x4320"}, "at most 7680 x 4320"},
        {{"--record", "a.mp4", "--size", "99999999999x1080"}, "--size"},
        {{"--record", "a.mp4", "--size", "1280x720", "--scale", "2"}, "--size and --scale cannot be combined"},
        {{"--scale", "2", "--record", "a.mp4", "--size=1280x720"}, "--size and --scale cannot be combined"},
        {{"--size", "1280x720"}, "--size applies to a --record video"},
        {{"--audio", "a.wav", "--size", "1280x720"}, "--size applies to a --record video"},
        {{"--record", "a.mp4", "--quality", "max"}, "fast, good or best"},
        {{"--record", "a.mp4", "--quality", "GOOD"}, "'GOOD'"},
        {{"--quality", "fast"}, "--quality applies to a --record video"},
        {{"--record", "a.mp4", "--audio", "a.wav", "--mute"}, "--audio always has the music"},
        {{"--scene", "9"}, "--scene"},
        {{"--scene", "-1"}, "'-1'"},
        {{"--from", "419"}, "0 to 418"},
        {{"--to", "x"}, "--to"},
        {{"--from", "10", "--to", "9"}, "lies before"},
        {{"--scene", "4", "--to", "243"}, "lies before the first frame 244"},
        {{"--scene", "2", "--from", "5"}, "give one of them"},
        {{"--scene", "6-5"}, "--scene 6-5: scene 5 comes before scene 6"},
        {{"--scene", "5-9"}, "--scene: 9 is out of range (0 to 8)"},
        {{"--scene", "5-"}, "in '5-'"},
        {{"--scene", "-5"}, "in '-5'"},
        {{"--scene", "5-6-7"}, "'6-7'"},
        {{"--scene", "5..6"}, "'5..6'"},
        {{"--scene", "5-5", "--to", "300"}, "--scene 5-5 and --to both choose the last frame"},
        {{"--scene", "5-5", "--from", "290"}, "give one of them"},
        {{"--bench", "--scene", "3-4"}, "--scene"},
        {{"--loop=1"}, "--loop"},
        {{"--bench", "--scene", "3"}, "--scene"},
        {{"--bench", "--loop"}, "--loop"},
        {{"--record", "a.mp4", "--loop"}, "never end"},
        {{"--audio", "a.wav", "--loop"}, "never end"},
        {{"--checksums", "--loop"}, "--checksums with --loop would never end; add --exit-after N"},
        {{"--frames", "out", "--loop"}, "--frames with --loop would never end"},
        {{"--headless", "--loop"}, "--headless with --loop would never end"},
        {{"--headless", "--checksums", "--loop", "--to", "5"}, "--headless with --loop"},
        {{"--remaster", "--frames", "out", "--loop"}, "--frames with --loop"},
        {{"--window", "--fullscreen"}, "--fullscreen"},
        {{"--fullscreen", "--headless"}, "--headless"},
        {{"--fullscreen", "--record", "a.mp4"}, "--fullscreen"},
        {{"--bench", "--fullscreen"}, "--fullscreen"},
        {{"--fullscreen=no"}, "--fullscreen"},
        {{"--remaster", "--size", "318x180"}, "--size 318x180: smaller than 320x180"},
        {{"--remaster", "--size", "640x178"}, "smaller than 320x180"},
        {{"--remaster", "--size", "1921x1080"}, "even"},
        {{"--remaster", "--record", "a.mp4", "--size", "7682x4320"}, "larger than 7680x4320"},
        {{"--remaster", "--size", "1920x"}, "'1920x'"},
        {{"--remaster=yes"}, "--remaster"},
        {{"--threads", "2"}, "--threads applies to --remaster"},
        {{"--remaster", "--threads", "0"}, "--threads: 0 is out of range (1 to 256)"},
        {{"--remaster", "--threads", "257"}, "1 to 256"},
        {{"--fps", "30"}, "--fps applies to --remaster"},
        {{"--remaster", "--fps", "23"}, "--fps: 23 is out of range (24 to 240)"},
        {{"--remaster", "--fps", "241"}, "24 to 240"},
        {{"--remaster", "--fps", "60.5"}, "--fps"},
        {{"--remaster", "--threads", "many"}, "'many'"},
        {{"--remaster", "--record", "a.mp4", "--scale", "2"}, "a --remaster video takes --size"},
        {{"--bench", "--remaster", "--frames", "out"}, "--frames"},
        {{"--bench", "--remaster", "--scene", "3"}, "--scene"},
        {{"--trace=1"}, "--trace"},
        {{"--volume", "101"}, "--volume: 101 is out of range (0 to 100)"},
        {{"--volume", "50%"}, "'50%'"},
        {{"--volume", "5", "--volume", "6"}, "given twice"},
        {{"--record", "a.mp4", "--volume", "50"}, "--record keeps the music as it is; --volume applies to a played run"},
        {{"--audio", "a.wav", "--volume", "50"}, "--audio keeps the music as it is"},
        {{"--checksums", "--volume", "50"}, "cannot be combined with --checksums"},
        {{"--headless", "--volume", "50"}, "cannot be combined with --headless"},
        {{"--mute", "--volume", "50"}, "--mute opens no sound device"},
        {{"--bench", "--volume", "50"}, "cannot be combined with --volume"},
        // Control characters are shown as '?': one line, no terminal escapes.
        {{"--scale", "1\n2"}, "'1?2'"},
        {{"--bo\x1b[2Jgus"}, "'--bo?[2Jgus'"},
        {{"stray\r"}, "'stray?'"},
    };
    // Each argument is bracketed in the label, so empty strings and trailing spaces stay visible
    // in a failure message.
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args)
            joined += "[" + a + "]";
        ParsedCommandLine parsed = Parse(c.args);
        EXPECT_EQ(parsed.action, CommandLineAction::kError) << joined;
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << joined << " -> " << parsed.error;
        // Beyond the expected fragment, no message may contain a newline, a carriage return or an
        // escape byte, whatever the input held.
        EXPECT_EQ(parsed.error.find_first_of("\n\r\x1b"), std::string::npos) << joined;
    }
}

TEST(CommandLine, RecordingsRunHeadlessAndTakeAScale)
{
    // --record makes the run headless and takes --scale and --audio, here given in the = form.
    ParsedCommandLine parsed = Parse({"--record", "demo.mp4", "--scale", "2", "--audio=music.wav", "--exit-after", "1"});
    ASSERT_EQ(parsed.action, CommandLineAction::kRun) << parsed.error;
    EXPECT_EQ(parsed.options.recordPath, "demo.mp4");
    EXPECT_EQ(parsed.options.audioPath, "music.wav");
    EXPECT_EQ(parsed.options.scale, 2);
    EXPECT_TRUE(parsed.options.RunsHeadless());

    // --audio alone also runs headless, as does --headless with --record.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--audio", "m.wav", "--exit-after", "0"},
                                                 std::vector<std::string>{"--headless", "--record", "d.mkv"}}) {
        parsed = Parse(args);
        ASSERT_EQ(parsed.action, CommandLineAction::kRun) << parsed.error;
        EXPECT_TRUE(parsed.options.RunsHeadless()) << args[1];
    }
    // --mute alone plays a run normally, so it is not headless.
    EXPECT_FALSE(Parse({"--mute"}).options.RunsHeadless());
}

TEST(CommandLine, RecordingsChooseTheirFrameQualityAndSound)
{
    struct Case {
        std::vector<std::string> args;
        bool scaleGiven;
        int width, height;
        VideoQuality quality;
        bool mute;
    };
    // Without --size the video size stays 0 by 0 and the quality is good. A capital X is accepted
    // in a size, and 7680x4320 is allowed because the upper bound is inclusive.
    const Case cases[] = {
        {{"--record", "a.mp4"}, false, 0, 0, VideoQuality::kGood, false},
        {{"--record", "a.mp4", "--size", "1280x720"}, false, 1280, 720, VideoQuality::kGood, false},
        {{"--record", "a.mp4", "--size=320X176"}, false, 320, 176, VideoQuality::kGood, false},
        {{"--record", "a.mp4", "--size", "7680x4320", "--quality", "best"}, false, 7680, 4320, VideoQuality::kBest, false},
        {{"--record", "a.webm", "--scale", "2", "--quality=fast"}, true, 0, 0, VideoQuality::kFast, false},
        // A silent video: --mute no longer stands in the way of a recording.
        {{"--record", "a.mkv", "--mute"}, false, 0, 0, VideoQuality::kGood, true},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = Parse(c.args);
        ASSERT_EQ(parsed.action, CommandLineAction::kRun) << c.args.back() << ": " << parsed.error;
        EXPECT_EQ(parsed.options.scaleGiven, c.scaleGiven) << c.args.back();
        EXPECT_EQ(parsed.options.videoWidth, c.width) << c.args.back();
        EXPECT_EQ(parsed.options.videoHeight, c.height) << c.args.back();
        EXPECT_EQ(parsed.options.quality, c.quality) << c.args.back();
        EXPECT_EQ(parsed.options.mute, c.mute) << c.args.back();
        // Every recording case runs headless, whatever its size, quality or sound.
        EXPECT_TRUE(parsed.options.RunsHeadless());
    }
}

TEST(CommandLine, BenchRunsHeadlessWithTheSetUpOptionsOnly)
{
    // --bench alone sets headless itself; JSON output stays off unless --json is also given.
    ParsedCommandLine plain = Parse({"--bench"});
    ASSERT_EQ(plain.action, CommandLineAction::kRun) << plain.error;
    EXPECT_TRUE(plain.options.bench);
    EXPECT_TRUE(plain.options.headless);
    EXPECT_FALSE(plain.options.json);

    // --json before --bench, --mute and --headless are all accepted with a bench run.
    ParsedCommandLine full = Parse({"--json", "--root", "/data", "--bench", "--mute", "--headless", "--verbose"});
    ASSERT_EQ(full.action, CommandLineAction::kRun) << full.error;
    EXPECT_TRUE(full.options.bench);
    EXPECT_TRUE(full.options.json);
    EXPECT_EQ(full.options.root, "/data");
}

TEST(CommandLine, TheRemasterTakesASizeAndThreadsForEveryOutput)
{
    struct Case {
        std::vector<std::string> args;
        int width, height, threads;
    };
    // threads and the video size stay 0 when not given. The remaster accepts sizes the recording
    // path refuses, such as 1366x768, and it combines with every output, --window and --bench
    // included.
    const Case cases[] = {
        {{"--remaster"}, 0, 0, 0},
        {{"--remaster", "--size", "640x360", "--checksums"}, 640, 360, 0},
        {{"--remaster", "--size=320x180", "--threads", "1", "--frames", "out"}, 320, 180, 1},
        {{"--remaster", "--size", "7680x4320", "--threads", "256", "--record", "a.mp4"}, 7680, 4320, 256},
        // A size the exact video refuses (not a whole factor's fit) is the remaster's own.
        {{"--threads", "3", "--remaster", "--size", "1366x768", "--window"}, 1366, 768, 3},
        {{"--bench", "--remaster", "--size", "3840x2160", "--threads", "2"}, 3840, 2160, 2},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = Parse(c.args);
        ASSERT_EQ(parsed.action, CommandLineAction::kRun) << c.args[0] << " ... " << parsed.error;
        EXPECT_TRUE(parsed.options.remaster);
        EXPECT_EQ(parsed.options.videoWidth, c.width);
        EXPECT_EQ(parsed.options.videoHeight, c.height);
        EXPECT_EQ(parsed.options.threads, c.threads);
    }
}

TEST(CommandLine, WholeNumberLimitsAreInclusive)
{
    // Both ends of a range are inclusive. Leading zeros are ignored, so "007" gives 7.
    EXPECT_EQ(Parse({"--scale", "1"}).options.scale, 1);
    EXPECT_EQ(Parse({"--scale", "16"}).options.scale, 16);
    EXPECT_EQ(Parse({"--exit-after", "2147483647"}).options.exitAfter, 2147483647L);
    EXPECT_EQ(Parse({"--exit-after", "007"}).options.exitAfter, 7);
}

TEST(CommandLine, HelpListsEveryAcceptedOption)
{
    // The help must mention every option and the key names listed here.
    const std::string usage = UsageText();
    for (const char* option : {"--window", "--fullscreen", "--trace", "--scale", "--mute", "--root", "--headless", "--frames",
                               "--checksums", "--exit-after", "--verbose", "--record", "--size", "--quality", "--audio", "--bench", "--scene", "--from", "--to", "--loop",
                               "--volume", "--json", "-h, --help", "-V, --version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    for (const char* key : {"Space", "F11", "Alt+Enter", "F12", "Escape", "double click", "Page Down", "Home"})
        EXPECT_NE(usage.find(key), std::string::npos) << key;
    // Each entry of the table is an option the parser takes.
    for (const OptionHelp& option : OptionHelps()) {
        const std::string head = "  " + (option.shortName.empty() ? "" : option.shortName + ", ") + option.name +
                                 (option.argument.empty() ? "" : " " + option.argument);
        EXPECT_TRUE(usage.find("\n" + head + " ") != std::string::npos ||
                    usage.find("\n" + head + "\n") != std::string::npos)
            << head;
        // Parsing with a dummy value of 1 may still fail for another reason, but never as an
        // unknown option.
        std::vector<std::string> args = {option.name};
        if (!option.argument.empty())
            args.push_back("1");
        EXPECT_EQ(Parse(args).error.find("unknown option"), std::string::npos) << option.name;
    }
}

// Wrapped to fit an 80-column terminal, descriptions in one column.
TEST(CommandLine, HelpFitsEightyColumns)
{
    // No line may exceed 79 characters. A line that starts with four spaces but not with "  -" is
    // a wrapped description, and it must start at column 21, the description column.
    std::istringstream lines(UsageText());
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 79u) << line;
        if (line.rfind("  -", 0) != 0 && line.rfind("    ", 0) == 0) {
            EXPECT_EQ(line.find_first_not_of(' '), 21u) << line;
        }
    }
}

// The sizes --help quotes are the code's.
TEST(CommandLine, HelpQuotesTheSizesTheCodeMakes)
{
    // The expected phrases are built from the layout constants and from PictureLayout at the
    // default video size. If the constants change while the help keeps its old numbers, this test
    // fails.
    const VideoLayout video = PictureLayout(kDefaultVideoWidth, kDefaultVideoHeight);
    const std::string usage = UsageText();
    for (const std::string& figure :
         {"the " + std::to_string(kDisplayWidth) + " x " + std::to_string(kPictureLines) + " picture times N",
          "the whole " + std::to_string(kDisplayWidth) + " x " + std::to_string(kDisplayLines) + " surface",
          "By default " + std::to_string(video.width) + " x " + std::to_string(video.height) + ", the picture " +
              std::to_string(video.factor) + " times enlarged"}) {
        std::string flat = usage;
        // Wrapped lines read as one.
        for (size_t at; (at = flat.find("\n                     ")) != std::string::npos;)
            flat.replace(at, 22, " ");
        EXPECT_NE(flat.find(figure), std::string::npos) << figure;
    }
}
