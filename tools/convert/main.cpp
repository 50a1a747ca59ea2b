// velmora-convert: a 64 x 64 16-bit TGA picture to a texture map and palette.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "assets/texture_converter.h"
#include "platform/base/printable.h"
#include "platform/base/program_arguments.h"
#include "platform/base/standard_streams.h"

namespace {

#ifndef VELMORA_VERSION
// Used when the build does not define a version.
#define VELMORA_VERSION "0.0.0"
#endif

// The caller chooses the stream: stdout for --help, stderr after a refusal.
void PrintUsage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: velmora-convert [options] [--] IN.tga OUT.raw OUT.pal\n"
                 "Turns a 64 x 64 picture of 16-bit pixels (uncompressed TGA, read by fixed\n"
                 "offsets) into a 4096-byte palette-index map and a 256-entry palette.\n"
                 "Colours beyond the first 256 take the nearest of those 256.\n"
                 "Outputs are replaced whole or not at all.\n"
                 "\n"
                 "  -h, --help         show this text and exit\n"
                 "  -V, --version      show the version and exit\n"
                 "\n"
                 "'--' ends the options, for a file name that starts with '-'.\n"
                 "Exit status: 0 when converted, 1 when a file could not be read or\n"
                 "written, 2 for a bad command line.\n");
}

// A bad command line: one line naming the problem, then the usage, status 2.
int Refuse(const std::string& message)
{
    // The message can hold argument text, so it is passed through Printable before printing.
    std::fprintf(stderr, "velmora-convert: %s\n", Printable(message).c_str());
    PrintUsage(stderr);
    return 2;
}

int Convert(int argc, char** argv)
{
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" and an empty argument count as file names, as does every argument after "--".
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            // The exit status is 1 if StdoutDelivered reports that the help text did not get out.
            return StdoutDelivered("velmora-convert") ? 0 : 1;
        } else if (arg == "--version" || arg == "-V") {
            std::fputs("velmora-convert " VELMORA_VERSION "\n", stdout);
            return StdoutDelivered("velmora-convert") ? 0 : 1;
        } else {
            // Arguments are handled left to right, so "--bogus --help" is refused while "--help
            // --bogus" prints the help.
            return Refuse("unknown option '" + arg + "'");
        }
    }
    // The count is checked only after every argument is read, so surplus names are reported with
    // the total.
    if (files.size() != 3)
        return Refuse("expected 3 file names (IN.tga OUT.raw OUT.pal), got " + std::to_string(files.size()));
    const ConvertOutcome outcome = ConvertTgaToTexture(files[0], files[1], files[2]);
    // A warning is printed even when an error follows.
    if (!outcome.warning.empty())
        std::fprintf(stderr, "velmora-convert: warning: %s\n", Printable(outcome.warning).c_str());
    if (!outcome.error.empty()) {
        std::fprintf(stderr, "velmora-convert: error: %s\n", Printable(outcome.error).c_str());
        // On error no summary is printed.
        return 1;
    }
    const TextureConversion& c = outcome.conversion;
    const std::string input = Printable(files[0]);
    std::printf("%s: %d colours\n", input.c_str(), c.colourCount);
    // The second line appears only when some pixels were mapped to a kept colour.
    if (c.remappedPixels > 0)
        std::printf("%s: more than 256 colours: %d pixels of %d colours mapped to the nearest kept colour\n",
                    input.c_str(), c.remappedPixels, c.remappedColours);
    return StdoutDelivered("velmora-convert") ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Called before any other work, ahead of parsing the arguments.
    KeepStandardDescriptorsOpen("velmora-convert");
    try {
        // ProgramArguments supplies the count and values that Convert uses in place of the raw
        // argc and argv.
        ProgramArguments arguments(argc, argv);
        return Convert(arguments.Count(), arguments.Values());
    } catch (const std::bad_alloc&) {
        std::fputs("velmora-convert: out of memory\n", stderr);
        return 1;
    }
}
