#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

ParsedCommandLine Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

} // namespace

TEST(CommandLine, NoOptionsPlaysFullScreenWithMusic)
{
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
    EXPECT_TRUE(o.scaleGiven);

    ParsedCommandLine full = Parse({"--fullscreen", "--trace", "--mute"});
    ASSERT_EQ(full.action, CommandLineAction::kRun) << full.error;
    EXPECT_TRUE(full.options.fullscreen);
    EXPECT_FALSE(full.options.window);
    EXPECT_TRUE(full.options.trace);
    EXPECT_FALSE(full.options.scaleGiven) << "the window then fits the screen";

    ParsedCommandLine inlineForm = Parse({"--headless", "--exit-after=0", "--frames=dir with space"});
    ASSERT_EQ(inlineForm.action, CommandLineAction::kRun) << inlineForm.error;
    EXPECT_TRUE(inlineForm.options.headless);
    EXPECT_EQ(inlineForm.options.exitAfter, 0);
    EXPECT_EQ(inlineForm.options.framesDir, "dir with space");
}

TEST(CommandLine, HelpAndVersionWinOverTheRest)
{
    EXPECT_EQ(Parse({"--headless", "--help"}).action, CommandLineAction::kHelp);
    EXPECT_EQ(Parse({"--version", "--bogus"}).action, CommandLineAction::kVersion);
    // Options that come before are still checked.
    EXPECT_EQ(Parse({"--bogus", "--help"}).action, CommandLineAction::kError);
}

TEST(CommandLine, BadCommandLinesGiveOneLineNamingTheProblem)
{
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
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
        {{"--window", "--fullscreen"}, "--fullscreen"},
        {{"--fullscreen", "--headless"}, "--headless"},
        {{"--fullscreen", "--record", "a.mp4"}, "--fullscreen"},
        {{"--bench", "--fullscreen"}, "--fullscreen"},
        {{"--fullscreen=no"}, "--fullscreen"},
        {{"--trace=1"}, "--trace"},
        // Control characters are shown as '?': one line, no terminal escapes.
        {{"--scale", "1\n2"}, "'1?2'"},
        {{"--bo\x1b[2Jgus"}, "'--bo?[2Jgus'"},
        {{"stray\r"}, "'stray?'"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args)
            joined += "[" + a + "]";
        ParsedCommandLine parsed = Parse(c.args);
        EXPECT_EQ(parsed.action, CommandLineAction::kError) << joined;
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << joined << " -> " << parsed.error;
        EXPECT_EQ(parsed.error.find_first_of("\n\r\x1b"), std::string::npos) << joined;
    }
}

TEST(CommandLine, RecordingsRunHeadlessAndTakeAScale)
{
    ParsedCommandLine parsed = Parse({"--record", "demo.mp4", "--scale", "2", "--audio=music.wav", "--exit-after", "1"});
    ASSERT_EQ(parsed.action, CommandLineAction::kRun) << parsed.error;
    EXPECT_EQ(parsed.options.recordPath, "demo.mp4");
    EXPECT_EQ(parsed.options.audioPath, "music.wav");
    EXPECT_EQ(parsed.options.scale, 2);
    EXPECT_TRUE(parsed.options.RunsHeadless());

    for (const std::vector<std::string>& args : {std::vector<std::string>{"--audio", "m.wav", "--exit-after", "0"},
                                                 std::vector<std::string>{"--headless", "--record", "d.mkv"}}) {
        parsed = Parse(args);
        ASSERT_EQ(parsed.action, CommandLineAction::kRun) << parsed.error;
        EXPECT_TRUE(parsed.options.RunsHeadless()) << args[1];
    }
    EXPECT_FALSE(Parse({"--mute"}).options.RunsHeadless());
}

TEST(CommandLine, BenchRunsHeadlessWithTheSetUpOptionsOnly)
{
    ParsedCommandLine plain = Parse({"--bench"});
    ASSERT_EQ(plain.action, CommandLineAction::kRun) << plain.error;
    EXPECT_TRUE(plain.options.bench);
    EXPECT_TRUE(plain.options.headless);
    EXPECT_FALSE(plain.options.json);

    ParsedCommandLine full = Parse({"--json", "--root", "/data", "--bench", "--mute", "--headless", "--verbose"});
    ASSERT_EQ(full.action, CommandLineAction::kRun) << full.error;
    EXPECT_TRUE(full.options.bench);
    EXPECT_TRUE(full.options.json);
    EXPECT_EQ(full.options.root, "/data");
}

TEST(CommandLine, WholeNumberLimitsAreInclusive)
{
    EXPECT_EQ(Parse({"--scale", "1"}).options.scale, 1);
    EXPECT_EQ(Parse({"--scale", "16"}).options.scale, 16);
    EXPECT_EQ(Parse({"--exit-after", "2147483647"}).options.exitAfter, 2147483647L);
    EXPECT_EQ(Parse({"--exit-after", "007"}).options.exitAfter, 7);
}

TEST(CommandLine, HelpListsEveryAcceptedOption)
{
    const std::string usage = UsageText();
    for (const char* option : {"--window", "--fullscreen", "--trace", "--scale", "--mute", "--root", "--headless", "--frames",
                               "--checksums", "--exit-after", "--verbose", "--record", "--audio", "--bench",
                               "--json", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    for (const char* key : {"Space", "F11", "Alt+Enter", "F12", "Escape", "double click"})
        EXPECT_NE(usage.find(key), std::string::npos) << key;
}
