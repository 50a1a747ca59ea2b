/*
 * Builds one synthetic benchmark run and checks that RecordBenchFrame sorts its frames into
 * start-up, intro and per-scene lists. It then checks that FormatBenchText and FormatBenchJson
 * turn those lists into the same means, worst times, work averages and pace verdicts. Row pulls
 * one labelled line of the text table apart into numbers, so the table's columns can be compared
 * with figures worked out by hand.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/bench_report.h"

namespace {

FrameWork Work(int coarse, int midpoints, int whole, int split) { return {coarse, midpoints, whole, split}; }

// The row of the text table that starts with `name`, split into its numbers.
std::vector<double> Row(const std::string& text, const std::string& name)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Matches only at the start of the line, and the trailing space keeps "4" from also
        // matching a row such as "40".
        if (line.rfind(name + " ", 0) != 0)
            continue;
        // The label is cut off first so it is not read as the first number; reading stops at the
        // first field that is not a number.
        std::istringstream fields(line.substr(name.size()));
        std::vector<double> numbers;
        for (double v; fields >> v;)
            numbers.push_back(v);
        return numbers;
    }
    // Empty when no row has the label, so the callers' size assertions fail and print the whole
    // table.
    return {};
}

// A whole run: frame 0 is start-up, then the intro, then 35 frames per scene
// with times and work that differ from scene to scene.
BenchReport WholeRun(double slowFrameMs)
{
    BenchReport report;
    int frame = 0;
    RecordBenchFrame(report, frame++, 50.0, {});
    // Counting starts at 1 because frame 0 went to start-up, which leaves kIntroFrames - 1 intro
    // frames (138 in the JSON).
    for (int i = 1; i < kIntroFrames; ++i)
        RecordBenchFrame(report, frame++, 0.5, {});
    for (int scene = 0; scene < kSceneCount; ++scene) {
        for (int i = 0; i < kFramesPerScene; ++i) {
            // Scene index s takes 1+s ms on even frames and 2+s ms on odd ones, so table row "4"
            // (index 3) alternates 4 and 5 ms.
            const double ms = i == 10 && scene == 2 ? slowFrameMs : 1.0 + scene + (i % 2);
            // Midpoint traces are 100*(s+1), plus 10 on odd frames.
            RecordBenchFrame(report, frame++, ms, Work(3726, 100 * (scene + 1) + (i % 2) * 10, 3000, 600));
        }
    }
    // Frames beyond the playlist are not counted anywhere.
    RecordBenchFrame(report, frame, 1000.0, Work(1, 1, 1, 1));
    report.totalMs = 400.0;
    return report;
}

} // namespace

TEST(BenchReport, FramesLandInStartUpIntroAndTheirScene)
{
    const BenchReport report = WholeRun(2.0);
    EXPECT_EQ(report.startupMs, 50.0);
    EXPECT_EQ(report.introMs.size(), static_cast<size_t>(kIntroFrames - 1));
    for (const auto& scene : report.scenes)
        EXPECT_EQ(scene.size(), static_cast<size_t>(kFramesPerScene));
    // Index 7's last frame is i = 34, which is even, so it has 100*8 + 0 = 800 midpoint traces.
    EXPECT_EQ(report.scenes[7].back().work.midpointTraces, 800);
}

TEST(BenchReport, TableGivesMeanWorstAndWorkPerFrame)
{
    const std::string text = FormatBenchText(WholeRun(2.0));
    // Scene 4: frames alternate 4 and 5 ms, 18 of 4 and 17 of 5; midpoints 400 and 410.
    const std::vector<double> row = Row(text, "4");
    ASSERT_EQ(row.size(), 7u) << text;
    EXPECT_EQ(row[0], 35);
    // Frames 0..34 hold 18 even and 17 odd frames.
    EXPECT_NEAR(row[1], (18 * 4.0 + 17 * 5.0) / 35, 0.005);
    EXPECT_EQ(row[2], 5.0);
    EXPECT_EQ(row[3], 3726);
    EXPECT_NEAR(row[4], (18 * 400.0 + 17 * 410.0) / 35, 0.05);
    EXPECT_EQ(row[5], 3000);
    EXPECT_EQ(row[6], 600);
    const std::vector<double> all = Row(text, "all");
    ASSERT_EQ(all.size(), 7u) << text;
    // 8 scenes of 35 frames each give 280.
    EXPECT_EQ(all[0], 280);
    EXPECT_EQ(all[2], 9.0);  // scene 8's odd frames
    EXPECT_NE(text.find("holds"), std::string::npos) << text;
}

TEST(BenchReport, OneFrameOverThePaceIsReported)
{
    const std::string text = FormatBenchText(WholeRun(kSceneFloorMs + 0.5));
    EXPECT_NE(text.find("falls behind: 1 scene frames"), std::string::npos) << text;
    const std::string json = FormatBenchJson(WholeRun(kSceneFloorMs + 0.5));
    EXPECT_NE(json.find("\"framesOverPace\": 1,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"holdsPace\": false"), std::string::npos) << json;
    // A frame exactly at the floor still holds it.
    EXPECT_NE(FormatBenchJson(WholeRun(kSceneFloorMs)).find("\"holdsPace\": true"), std::string::npos);
}

TEST(BenchReport, JsonCarriesTheSameNumbers)
{
    const std::string json = FormatBenchJson(WholeRun(2.0));
    // The mean is 157/35 = 4.4857, which prints as 4.486, and the midpoints average 14170/35 =
    // 404.857, which prints as 404.9.
    EXPECT_NE(json.find("{\"scene\": 4, \"frames\": 35, \"meanMs\": 4.486, \"worstMs\": 5.000, \"coarseTraces\": 3726.0, "
                        "\"midpointTraces\": 404.9, \"blocksWhole\": 3000.0, \"blocksSplit\": 600.0}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"intro\": {\"frames\": 138, \"meanMs\": 0.500, \"worstMs\": 0.500}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"startupMs\": 50.000,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"totalMs\": 400.000,"), std::string::npos) << json;
}
