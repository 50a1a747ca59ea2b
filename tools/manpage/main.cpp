// velmora-manpage: fills the OPTIONS and KEYS lists of velmora's manual page
// from the option and control tables that --help is made from, so they
// cannot drift apart, and the sizes its examples quote from the code that
// makes them.
//   velmora-manpage TEMPLATE OUT   (the lines "%OPTIONS%" and "%KEYS%" are
//                                   replaced, and within lines "%WINDOW N%"
//                                   and "%VIDEO%")
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "platform/base/display_layout.h"
#include "platform/base/player_controls.h"
#include "platform/output/video_layout.h"

namespace {

// Plain text as roff: backslashes and dashes escaped, no line read as a request.
std::string Roff(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

std::string OptionsRoff()
{
    std::string roff;
    for (const OptionHelp& option : OptionHelps()) {
        roff += ".TP\n";
        if (!option.shortName.empty())
            roff += "\\fB" + Roff(option.shortName) + "\\fR, ";
        roff += "\\fB" + Roff(option.name) + "\\fR";
        if (!option.argument.empty())
            roff += " \\fI" + Roff(option.argument) + "\\fR";
        roff += "\n" + Roff(option.text) + "\n";
    }
    return roff;
}

std::string KeysRoff()
{
    std::string roff;
    for (const PlayerControl& control : PlayerControls())
        roff += ".TP\n.B " + Roff(control.label) + "\n" + Roff(control.help) + "\n";
    return roff;
}

std::string Size(int width, int height) { return std::to_string(width) + "\\(mu" + std::to_string(height); }

// "%WINDOW N%": the window at --scale N; "%VIDEO%": a --record video's
// default frame.
std::string WithSizes(const std::string& line)
{
    static const std::regex window("%WINDOW ([0-9]+)%");
    std::string out;
    auto rest = line.cbegin();
    for (std::sregex_iterator match(line.begin(), line.end(), window), end; match != end; ++match) {
        out.append(rest, line.cbegin() + match->position());
        const int scale = std::stoi((*match)[1]);
        out += Size(kDisplayWidth * scale, kPictureLines * scale);
        rest = line.cbegin() + match->position() + match->length();
    }
    out.append(rest, line.cend());
    return std::regex_replace(out, std::regex("%VIDEO%"), Size(kDefaultVideoWidth, kDefaultVideoHeight));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: velmora-manpage TEMPLATE OUT\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "velmora-manpage: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream page;
    int filled = 0;
    for (std::string line; std::getline(in, line);) {
        if (line == "%OPTIONS%") {
            page << OptionsRoff();
            filled++;
        } else if (line == "%KEYS%") {
            page << KeysRoff();
            filled++;
        } else {
            page << WithSizes(line) << '\n';
        }
    }
    if (filled != 2) {
        std::fprintf(stderr, "velmora-manpage: %s needs one %%OPTIONS%% and one %%KEYS%% line\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << page.str();
    out.close();
    if (!out) {
        std::fprintf(stderr, "velmora-manpage: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
