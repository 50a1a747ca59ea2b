// velmora-manpage: fills the OPTIONS list of velmora's manual page from the
// option table that --help is made from, so the two cannot drift apart.
//   velmora-manpage TEMPLATE OUT   (the line "%OPTIONS%" is replaced)
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/command_line.h"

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
    bool filled = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "%OPTIONS%") {
            page << OptionsRoff();
            filled = true;
        } else {
            page << line << '\n';
        }
    }
    if (!filled) {
        std::fprintf(stderr, "velmora-manpage: %s has no %%OPTIONS%% line\n", argv[1]);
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
