#include "support/platform_fixtures.h"

#include <sndfile.h>
#include <unistd.h>

#include <fstream>

#include "support/little_endian.h"

namespace {

void PutText(std::vector<uint8_t>& out, const std::string& text, size_t width)
{
    for (size_t i = 0; i < width; i++)
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

} // namespace

std::vector<uint8_t> TinyXm(int orders)
{
    constexpr int kChannels = 2;
    constexpr int kRows = 16;
    constexpr int kSampleLength = 64;
    std::vector<uint8_t> xm;

    // Module header: 60 fixed bytes, then 276 counted from the size field.
    PutText(xm, "Extended Module: ", 17);
    PutText(xm, "fixture", 20);
    xm.push_back(0x1A);
    PutText(xm, "hand made", 20);
    AppendLe16(xm, 0x0104);
    AppendLe32(xm, 276);
    AppendLe16(xm, orders);
    AppendLe16(xm, 0);  // restart position
    AppendLe16(xm, kChannels);
    AppendLe16(xm, 1);  // patterns
    AppendLe16(xm, 1);  // instruments
    AppendLe16(xm, 1);  // linear frequencies
    AppendLe16(xm, 6);  // tempo
    AppendLe16(xm, 125);
    for (int i = 0; i < 256; i++)
        xm.push_back(0);  // every order position plays pattern 0

    // Pattern 0: C-4 with instrument 1 on row 0, channel 0; the rest empty.
    std::vector<uint8_t> cells = {49, 1, 0, 0, 0, 0x80};
    for (int i = 0; i < (kRows - 1) * kChannels; i++)
        cells.push_back(0x80);
    AppendLe32(xm, 9);
    xm.push_back(0);
    AppendLe16(xm, kRows);
    AppendLe16(xm, static_cast<unsigned>(cells.size()));
    xm.insert(xm.end(), cells.begin(), cells.end());

    // Instrument 1 with one sample; the header is padded to its stated size.
    size_t instrumentStart = xm.size();
    AppendLe32(xm, 263);
    PutText(xm, "square", 22);
    xm.push_back(0);
    AppendLe16(xm, 1);
    AppendLe32(xm, 40);
    xm.resize(instrumentStart + 263, 0);

    // Sample header: a forward loop over the whole square wave, full volume.
    AppendLe32(xm, kSampleLength);
    AppendLe32(xm, 0);
    AppendLe32(xm, kSampleLength);
    xm.push_back(64);  // volume
    xm.push_back(0);   // finetune
    xm.push_back(1);   // forward loop, 8-bit
    xm.push_back(128); // panning
    xm.push_back(0);   // relative note
    xm.push_back(0);
    PutText(xm, "square", 22);

    // Sample data, delta coded: +100 for half the wave, -100 for the rest.
    int8_t previous = 0;
    for (int i = 0; i < kSampleLength; i++) {
        int8_t value = i < kSampleLength / 2 ? 100 : -100;
        xm.push_back(static_cast<uint8_t>(value - previous));
        previous = value;
    }
    return xm;
}

void WriteSquareWav(const std::string& path, int rate, int frames)
{
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<short> samples(frames);
    for (int i = 0; i < frames; i++)
        samples[i] = (i / 8) % 2 ? -20000 : 20000;
    sf_writef_short(file, samples.data(), frames);
    sf_close(file);
}
