// The sizes the README and the manual page quote for their examples are
// the sizes the code makes (the player and recording tests hold the code to
// them), so a change of layout cannot leave the documents behind.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "packaging/packaging_support.h"
#include "platform/base/display_layout.h"
#include "platform/output/video_layout.h"
#include "support/binary_runner.h"
#include "support/scratch_dir.h"

namespace {

// The README's usage line for a command: the command, then its description
// after two spaces or more.
std::string ReadmeExample(const std::string& command)
{
    for (const std::string& line : Lines(ReadAll(SourceDir() / "README.md")))
        if (line.rfind(command + "  ", 0) == 0)
            return line;
    return "";
}

// The manual page's description of an EXAMPLES entry: the line after ".B command".
std::string ManualExample(const std::string& command)
{
    std::string roff;
    for (char c : command)
        roff += c == '-' ? std::string("\\-") : std::string(1, c);
    const std::vector<std::string> lines = Lines(ReadAll(BuildDir() / "packaging/velmora.6"));
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == ".B " + roff)
            return lines[i + 1];
    return "";
}

std::string Size(int width, int height, const char* times)
{
    return std::to_string(width) + times + std::to_string(height);
}

} // namespace

TEST(DocumentedSizes, ExamplesQuoteTheSizesTheCodeMakes)
{
    const VideoLayout video = PictureLayout(kDefaultVideoWidth, kDefaultVideoHeight);
    const VideoLayout hd = PictureLayout(1280, 720);
    const VideoLayout surface = SurfaceLayout(2);
    const std::string window2 = Size(kDisplayWidth * 2, kPictureLines * 2, " x ");
    const std::pair<std::string, std::string> readme[] = {
        {"velmora --window --scale 2", "play in a " + window2 + " window"},
        {"velmora --record demo.mp4", "the whole demo as a " + Size(video.width, video.height, " x ") + " video"},
        {"velmora --record demo.webm --size 1280x720", "the picture " + std::to_string(hd.factor) + " times enlarged"},
        {"velmora --record demo.mkv --scale 2", Size(surface.width, surface.height, " x ") + ": the whole 4:3 display"},
    };
    for (const auto& [command, figure] : readme) {
        const std::string line = ReadmeExample(command);
        EXPECT_NE(line.find(figure), std::string::npos) << "README: " << command << "\n  " << line;
    }
    const std::pair<std::string, std::string> manual[] = {
        {"velmora --window --scale 2", "play in a " + Size(kDisplayWidth * 2, kPictureLines * 2, "\\(mu") + " window"},
        {"velmora --record demo.mp4", "with its music, " + Size(video.width, video.height, "\\(mu")},
    };
    for (const auto& [command, figure] : manual) {
        const std::string line = ManualExample(command);
        EXPECT_NE(line.find(figure), std::string::npos) << "velmora(6): " << command << "\n  " << line;
    }
}
