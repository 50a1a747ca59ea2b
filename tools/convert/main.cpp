// velmora-convert: a 64 x 64 16-bit TGA picture to a texture map and palette.
#include <cstdio>
#include <cstring>

#include "assets/texture_converter.h"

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

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintUsage(stdout);
        return 0;
    }
    if (argc != 4) {
        PrintUsage(stderr);
        return 2;
    }
    const ConvertOutcome outcome = ConvertTgaToTexture(argv[1], argv[2], argv[3]);
    if (!outcome.warning.empty())
        std::fprintf(stderr, "velmora-convert: warning: %s\n", outcome.warning.c_str());
    if (!outcome.error.empty()) {
        std::fprintf(stderr, "velmora-convert: error: %s\n", outcome.error.c_str());
        return 1;
    }
    const TextureConversion& c = outcome.conversion;
    std::printf("%s: %d colours\n", argv[1], c.colourCount);
    if (c.remappedPixels > 0)
        std::printf("%s: more than 256 colours: %d pixels of %d colours mapped to the nearest kept colour\n",
                    argv[1], c.remappedPixels, c.remappedColours);
    return 0;
}
