/*
 * ConvertTgaToTexture checks the three names, reads at most one 64 x 64 file's worth of bytes, and
 * turns them into pixels with ConvertTgaBytes. ConvertPixelsToTexture then builds the palette in
 * order of first appearance and the map of indices into it. A header that disagrees only yields a
 * warning. The palette and map bytes are written in one WriteFilesReplacing call, palette first,
 * so both outputs change or neither does.
 */
#include "assets/texture_converter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "assets/replace_file.h"
#include "assets/tga_header.h"
#include "platform/base/replace_files.h"
#include "platform/base/host_files.h"

namespace {

int Channel(uint16_t colour, int shift) { return (colour >> shift) & 0x1F; }

} // namespace

int NearestPaletteEntry(const uint16_t* palette, int count, uint16_t colour)
{
    int best = 0;
    // This start is above any real distance, since the largest is 3 x 31 x 31 = 2883. With count 0
    // the result is 0.
    int bestDistance = 1 << 30;
    for (int i = 0; i < count; ++i) {
        int distance = 0;
        for (int shift : {10, 5, 0}) {
            const int d = Channel(palette[i], shift) - Channel(colour, shift);
            distance += d * d;
        }
        // The strict comparison keeps the lower index on a tie.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

TextureConversion ConvertPixelsToTexture(const uint16_t* pixels)
{
    TextureConversion out;
    // Each flag vector covers every 16-bit value, so a colour is counted once however many pixels
    // carry it.
    std::vector<bool> seen(65536, false);
    std::vector<bool> remapped(65536, false);
    int n = 0;
    for (int j = 0; j < kTexturePixels; ++j) {
        const uint16_t p = pixels[j];
        int k = 0;
        // The search is linear over at most 256 kept entries, matching all 16 bits.
        while (k < n && out.palette[k] != p)
            ++k;
        if (!seen[p]) {
            seen[p] = true;
            ++out.colourCount;
        }
        if (k < n) {
            out.map[j] = static_cast<uint8_t>(k);
        } else if (n < kPaletteEntries) {
            out.palette[n] = p;
            out.map[j] = static_cast<uint8_t>(n);
            ++n;
        } else {
            // The nearest match ignores bit 15. For example, 0x8000 met after 0x0000 is kept gets
            // distance 0 and maps to that entry.
            out.map[j] = static_cast<uint8_t>(NearestPaletteEntry(out.palette, n, p));
            ++out.remappedPixels;
            if (!remapped[p]) {
                remapped[p] = true;
                ++out.remappedColours;
            }
        }
    }
    return out;
}

std::vector<uint8_t> PaletteFileBytes(const TextureConversion& conversion)
{
    std::vector<uint8_t> bytes(kPaletteBytes);
    for (int i = 0; i < kPaletteEntries; ++i) {
        // The low byte is written first, as texture.cpp reads it. Unused entries are written as 0.
        bytes[2 * i] = static_cast<uint8_t>(conversion.palette[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(conversion.palette[i] >> 8);
    }
    return bytes;
}

std::vector<uint8_t> MapFileBytes(const TextureConversion& conversion)
{
    return std::vector<uint8_t>(conversion.map, conversion.map + kTexturePixels);
}

std::string ConvertTgaBytes(const uint8_t* data, size_t size, TextureConversion& out)
{
    // Only the length is checked here, and the header is not looked at. A shorter input fails,
    // while extra bytes are ignored.
    if (size < kTextureTgaBytes)
        return "too short for a 64 x 64 16-bit picture: " + std::to_string(size) + " of " +
               std::to_string(kTextureTgaBytes) + " bytes";
    std::vector<uint16_t> pixels(kTexturePixels);
    const uint8_t* p = data + kTgaHeaderBytes;
    for (int j = 0; j < kTexturePixels; ++j)
        pixels[j] = static_cast<uint16_t>(p[2 * j] | (p[2 * j + 1] << 8));
    out = ConvertPixelsToTexture(pixels.data());
    return {};
}

ConvertOutcome ConvertTgaToTexture(const std::string& tgaPath, const std::string& rawPath,
                                   const std::string& palettePath)
{
    ConvertOutcome outcome;
    if (tgaPath.empty() || rawPath.empty() || palettePath.empty()) {
        outcome.error = std::string("the ") + (tgaPath.empty() ? "picture" : rawPath.empty() ? "map" : "palette") +
                        " file name is empty";
        return outcome;
    }
    // These checks run before the input is opened, so a refused call touches no file.
    if (SameOutputFile(tgaPath, rawPath) || SameOutputFile(tgaPath, palettePath)) {
        outcome.error = tgaPath + ": refusing to write over the input picture";
        return outcome;
    }
    if (SameOutputFile(rawPath, palettePath)) {
        outcome.error = rawPath + ": the map and the palette need two different files";
        return outcome;
    }

    std::FILE* file = HostOpenStream(tgaPath, "rb");
    if (!file) {
        outcome.error = tgaPath + ": cannot open: " + std::strerror(errno);
        return outcome;
    }
    // At most kTextureTgaBytes bytes (18 + 8192 = 8210) are read, and the rest of a longer file is
    // ignored.
    std::vector<uint8_t> data(kTextureTgaBytes);
    const size_t got = std::fread(data.data(), 1, data.size(), file);
    const bool failed = std::ferror(file);
    // errno is saved before fclose can change it.
    const int readErrno = errno;
    std::fclose(file);
    if (failed) {
        outcome.error = tgaPath + ": cannot read: " + std::strerror(readErrno);
        return outcome;
    }
    // A short read is not an error by itself; ConvertTgaBytes turns fewer than 8210 bytes into the
    // error.
    if (const std::string error = ConvertTgaBytes(data.data(), got, outcome.conversion); !error.empty()) {
        outcome.error = tgaPath + ": " + error;
        return outcome;
    }
    // false: any origin is accepted, and rows are kept in file order whatever the descriptor says.
    if (const std::string mismatch = DescribeTgaMismatch(data.data(), got, kTextureSize, kTextureSize, false);
        !mismatch.empty())
        outcome.warning = tgaPath + ": header disagrees with a 64 x 64 16-bit picture (" + mismatch +
                          "); pixels read by the fixed offsets anyway";

    // The warning and the conversion stay in the outcome even when writing fails.
    outcome.error = WriteFilesReplacing({{palettePath, PaletteFileBytes(outcome.conversion)},
                                         {rawPath, MapFileBytes(outcome.conversion)}});
    return outcome;
}
