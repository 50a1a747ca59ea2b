// velmora-convert: a 64 x 64 16-bit TGA picture to a texture map and palette.
#include <cstdio>
#include <cstring>
#include <new>

#include "assets/texture_converter.h"
#include "platform/base/printable.h"
#include "platform/base/standard_streams.h"

namespace {

void PrintUsage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: velmora-convert IN.tga OUT.raw OUT.pal\n"
                 "Turns a 64 x 64 picture of 16-bit pixels (uncompressed TGA, read by fixed\n"
                 "offsets) into a 4096-byte palette-index map and a 256-entry palette.\n"
                 "Colours beyond the first 256 take the nearest of those 256.\n"
                 "Outputs are replaced whole or not at all.\n");
}

int Convert(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintUsage(stdout);
        return StdoutDelivered("velmora-convert") ? 0 : 1;
    }
    if (argc != 4) {
        PrintUsage(stderr);
        return 2;
    }
    const ConvertOutcome outcome = ConvertTgaToTexture(argv[1], argv[2], argv[3]);
    if (!outcome.warning.empty())
        std::fprintf(stderr, "velmora-convert: warning: %s\n", Printable(outcome.warning).c_str());
    if (!outcome.error.empty()) {
        std::fprintf(stderr, "velmora-convert: error: %s\n", Printable(outcome.error).c_str());
        return 1;
    }
    const TextureConversion& c = outcome.conversion;
    const std::string input = Printable(argv[1]);
    std::printf("%s: %d colours\n", input.c_str(), c.colourCount);
    if (c.remappedPixels > 0)
        std::printf("%s: more than 256 colours: %d pixels of %d colours mapped to the nearest kept colour\n",
                    input.c_str(), c.remappedPixels, c.remappedColours);
    return StdoutDelivered("velmora-convert") ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    KeepStandardDescriptorsOpen("velmora-convert");
    try {
        return Convert(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("velmora-convert: out of memory\n", stderr);
        return 1;
    }
}
