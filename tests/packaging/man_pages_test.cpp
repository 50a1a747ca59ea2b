// The manual pages as `man` shows them: they render without warnings, carry
// the sections users look for and the project's version, and list exactly
// the options each program's --help lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "packaging/packaging_support.h"
#include "support/binary_runner.h"

namespace fs = std::filesystem;

namespace {

struct Page {
    const char* file;     // in build/packaging/
    const char* program;  // the build's program it documents
    std::vector<const char*> sections;
};

const Page kPages[] = {
    {"velmora.6.gz", "src/velmora", {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "FILES", "EXIT STATUS",
                                     "EXAMPLES", "SEE ALSO"}},
    {"velmora-convert.1.gz", "tools/velmora-convert", {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS",
                                                       "EXAMPLES", "SEE ALSO"}},
};

// The page as plain text at 80 columns; warnings from man and groff in err.
Result Render(const Page& page)
{
    return RunCommand("MANWIDTH=80 LANG=C LC_ALL=C man -l --warnings " + Quote((BuildDir() / "packaging" / page.file).string()));
}

Result Help(const Page& page) { return RunCommand(Quote((BuildDir() / page.program).string()) + " --help"); }

// "-h, --help" or "--scale N" from each option line of --help: two spaces,
// the names, the value's name, then two spaces or the end.
std::set<std::string> HelpOptions(const std::string& help)
{
    std::set<std::string> options;
    for (const std::string& line : Lines(help)) {
        if (line.rfind("  -", 0) != 0)
            continue;
        const size_t end = line.find("  ", 2);
        options.insert(line.substr(2, end == std::string::npos ? std::string::npos : end - 2));
    }
    return options;
}

// One rendered line with each character's emphasis (bold or italic), read
// from the overstrikes man keeps with MAN_KEEP_FORMATTING.
struct StyledLine {
    std::string text;
    std::vector<bool> emphasised;
};

std::vector<StyledLine> Styled(const std::string& rendered)
{
    std::vector<StyledLine> lines;
    for (const std::string& raw : Lines(rendered)) {
        StyledLine line;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (i + 2 < raw.size() && raw[i + 1] == '\b') {
                line.text += raw[i + 2];
                line.emphasised.push_back(true);
                i += 2;
            } else {
                line.text += raw[i];
                line.emphasised.push_back(false);
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The tags of the OPTIONS section: an emphasised option at indent 7 whose
// text follows at column 14, on the same line or the next; the tag runs to
// its last emphasised character before the first plain word.
std::set<std::string> ManOptions(const std::string& rendered)
{
    const std::vector<StyledLine> lines = Styled(rendered);
    std::set<std::string> options;
    bool inOptions = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        const StyledLine& line = lines[n];
        if (!line.text.empty() && line.text[0] != ' ') {
            inOptions = line.text == "OPTIONS";
            continue;
        }
        if (!inOptions || line.text.compare(0, 8, "       -") != 0 || !line.emphasised[7])
            continue;
        size_t tagEnd = 7;
        for (size_t i = 7; i < line.text.size(); ++i) {
            if (line.emphasised[i])
                tagEnd = i + 1;
            else if (std::isalnum(static_cast<unsigned char>(line.text[i])))
                break;
        }
        const size_t textStart = line.text.find_first_not_of(' ', tagEnd);
        const bool textOnNextLine = textStart == std::string::npos && n + 1 < lines.size() &&
                                    lines[n + 1].text.compare(0, 14, std::string(14, ' ')) == 0 &&
                                    lines[n + 1].text.size() > 14 && lines[n + 1].text[14] != ' ';
        if (textStart == 14 || textOnNextLine)
            options.insert(line.text.substr(7, tagEnd - 7));
    }
    return options;
}

} // namespace

TEST(ManPages, RenderWithoutWarnings)
{
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.file);
        const Result man = Render(page);
        EXPECT_EQ(man.status, 0) << man.err;
        EXPECT_EQ(man.err, "");
        EXPECT_GT(Lines(man.out).size(), 30u);
    }
}

TEST(ManPages, ListExactlyTheOptionsOfHelp)
{
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.file);
        const Result help = Help(page);
        ASSERT_EQ(help.status, 0) << help.err;
        const std::set<std::string> fromHelp = HelpOptions(help.out);
        EXPECT_TRUE(fromHelp.count("-h, --help")) << help.out;
        EXPECT_TRUE(fromHelp.count("-V, --version")) << help.out;
        const Result styled = RunCommand("MAN_KEEP_FORMATTING=1 GROFF_NO_SGR=1 MANWIDTH=80 LANG=C LC_ALL=C man -l " +
                                         Quote((BuildDir() / "packaging" / page.file).string()));
        EXPECT_EQ(ManOptions(styled.out), fromHelp);
    }
}

TEST(ManPages, HaveTheUsualSectionsAndTheProjectVersion)
{
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.file);
        const std::vector<std::string> lines = Lines(Render(page).out);
        ASSERT_FALSE(lines.empty());
        std::vector<std::string> headings;
        for (const std::string& line : lines)
            if (!line.empty() && line[0] != ' ')
                headings.push_back(line);
        for (const char* section : page.sections)
            EXPECT_NE(std::find(headings.begin(), headings.end(), section), headings.end()) << section;
        // The footer: "velmora X.Y.Z   DATE   NAME(N)".
        EXPECT_EQ(lines.back().rfind("velmora " + ProjectVersion() + " ", 0), 0u) << lines.back();
        const Result version = RunCommand(Quote((BuildDir() / page.program).string()) + " --version");
        EXPECT_EQ(version.out, fs::path(page.program).filename().string() + " " + ProjectVersion() + "\n");
    }
}
