/*
 * Builds a throwaway device tree with overlay images, textures, palettes and one chosen kind of
 * music file, then runs the app headless over it. RunHeadless points the device root at that tree,
 * starts the platform, fixes the virtual time and the sound call log, and runs AppMain with a
 * watcher that records each presented frame. Afterwards it detaches the log, shuts the platform
 * down and restores the previous root. FullRun keeps one such run for the whole process.
 */
#include "support/demo_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/app.h"
#include "assets/tga_header.h"
#include "platform/handheld/clock.h"
#include "platform/handheld/device_files.h"
#include "platform/handheld/gx.h"
#include "platform/handheld/shell.h"
#include "platform/handheld/sound.h"
#include "platform/handheld/sound_mixer.h"
#include "platform/handheld/sound_test_hooks.h"
#include "platform/output/frame_output.h"
#include "platform/output/sound_capture.h"
#include "platform/platform.h"
#include "state/render_state.h"
#include "support/little_endian.h"

namespace fs = std::filesystem;

namespace {

std::string Overlay(uint16_t (*pixel)(int, int))
{
    // A 320 × 83 image: the header, then rows in order, each pixel as two little-endian bytes.
    const auto header = MakeTgaHeader(320, 83, false);
    std::string bytes(header.begin(), header.end());
    for (int row = 0; row < 83; ++row)
        for (int column = 0; column < 320; ++column)
            AppendLe16(bytes, pixel(row, column));
    return bytes;
}

std::string Texture(int seed)
{
    std::string bytes;
    for (int v = 0; v < 64; ++v)
        for (int u = 0; u < 64; ++u)
            bytes += static_cast<char>(((u ^ v) * seed) & 0xFF);
    return bytes;
}

std::string Palette(int seed)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        AppendLe16(bytes, (i * seed + 0x0421) & 0x7FFF);
    return bytes;
}

// The smallest extended module: ten orders of one empty 64-row pattern, two
// channels, no instruments.
std::string TinyModule()
{
    std::string bytes = "Extended Module: ";
    // Name fields are padded to 20 bytes: 12 characters plus 8 NULs here, 13 plus 7 below.
    bytes += std::string("velmora test").append(8, '\0');
    bytes += '\x1A';
    bytes += std::string("velmora tests").append(7, '\0');
    AppendLe16(bytes, 0x0104);
    // 276 counts this field and the nine 16-bit fields after it (4 + 16 bytes), plus the 256-byte
    // order table.
    AppendLe32(bytes, 276);         // header size, from this field
    AppendLe16(bytes, 10);          // song length in orders
    AppendLe16(bytes, 0);           // restart position
    AppendLe16(bytes, 2);           // channels
    AppendLe16(bytes, 1);           // patterns
    AppendLe16(bytes, 0);           // instruments
    AppendLe16(bytes, 1);           // linear frequencies
    AppendLe16(bytes, 6);           // tempo
    AppendLe16(bytes, 125);         // BPM
    bytes.append(256, '\0');   // order table: pattern 0 throughout
    AppendLe32(bytes, 9);           // pattern header length
    bytes += '\0';             // packing type
    AppendLe16(bytes, 64);          // rows
    AppendLe16(bytes, 0);           // packed size: empty pattern
    return bytes;
}

// A quarter second of 16-bit mono PCM.
std::string TinyWave()
{
    // 5512 samples at 22050 Hz is about a quarter of a second.
    const int samples = 5512;
    std::string data;
    for (int i = 0; i < samples; ++i)
        AppendLe16(data, static_cast<uint16_t>((i % 50) * 400 - 10000));
    std::string bytes = "RIFF";
    // The RIFF size excludes the first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for the
    // data header make 36.
    AppendLe32(bytes, 36 + static_cast<unsigned>(data.size()));
    bytes += "WAVEfmt ";
    AppendLe32(bytes, 16);
    AppendLe16(bytes, 1);           // PCM
    AppendLe16(bytes, 1);           // mono
    AppendLe32(bytes, 22050);
    AppendLe32(bytes, 44100);       // bytes per second
    AppendLe16(bytes, 2);           // block align
    AppendLe16(bytes, 16);
    bytes += "data";
    AppendLe32(bytes, static_cast<unsigned>(data.size()));
    return bytes + data;
}

} // namespace

uint16_t DataRoot::FirstOverlayPixel(int fileRow, int column)
{
    // Every eleventh column is 0. The other pixels have the top bit and bit 0 set, so they are
    // never 0.
    if (column % 11 == 0)
        return 0;
    return static_cast<uint16_t>(((fileRow * 301 + column * 97) & 0x7FFF) | 0x8000) | 1;
}

uint16_t DataRoot::SecondOverlayPixel(int fileRow, int column)
{
    if ((fileRow + column) % 7 == 0)
        return 0;
    return static_cast<uint16_t>((fileRow * 131 + column * 211 + 0x1234) & 0x7FFF) | 2;
}

DataRoot::DataRoot(MusicFile music)
{
    const fs::path data = dir_.path() / "My Documents" / "Data";
    fs::create_directories(data);
    WriteAll(data / "a1.tga", Overlay(FirstOverlayPixel));
    WriteAll(data / "a2.tga", Overlay(SecondOverlayPixel));
    WriteAll(data / "floor.raw", Texture(3));
    WriteAll(data / "floor.pal", Palette(0x0843));
    WriteAll(data / "wall.raw", Texture(5));
    WriteAll(data / "wall.pal", Palette(0x1085));
    // Every variant that writes a file uses the same murmelin.xm name: kWave puts WAV bytes there,
    // kNotSound 2000 'x' bytes, and kMissing writes nothing.
    switch (music) {
    case MusicFile::kModule:
        WriteAll(data / "murmelin.xm", TinyModule());
        break;
    case MusicFile::kWave:
        WriteAll(data / "murmelin.xm", TinyWave());
        break;
    case MusicFile::kNotSound:
        WriteAll(data / "murmelin.xm", std::string(2000, 'x'));
        break;
    case MusicFile::kMissing:
        break;
    }
}

std::vector<uint16_t> PresentedRows(const uint8_t* surface)
{
    std::vector<uint16_t> rows(176 * 320);
    const uint8_t* line30 = surface + 30 * kDisplayLineBytes;
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<uint16_t>(line30[2 * i] | (line30[2 * i + 1] << 8));
    return rows;
}

RunRecord RunHeadless(const DataRoot& root, const RunSettings& settings)
{
    RunRecord record;
    // The old root is saved, so it can be restored once the run is over.
    const std::string previousRoot = DeviceRoot();
    SetDeviceRoot(root.path());
    PlatformOptions options;
    options.headless = true;
    options.frames.exitAfter = settings.exitAfter;
    if (PlatformStartup(options) != PlatformStartupResult::kOk)
        std::abort();
    SetVirtualTime(settings.startTime);
    SetSoundCallLog(&record.calls);

    size_t nextKept = 0;
    auto watcher = [&] {
        // The frame number is the count of frames presented so far, starting at 0.
        const int frame = static_cast<int>(record.presentedAt.size());
        const uint8_t* surface = DisplaySurface();
        record.presentedAt.push_back(TickCount());
        record.fadeLevels.push_back(fadeLevel);
        record.checksums.push_back(SurfaceChecksum(surface));
        record.calls.push_back("frame " + std::to_string(frame));
        const uint8_t* below = surface + 206 * kDisplayLineBytes;
        if (std::any_of(surface, surface + 30 * kDisplayLineBytes, [](uint8_t b) { return b != 0; }) ||
            std::any_of(below, surface + kDisplayBytes, [](uint8_t b) { return b != 0; }))
            record.bandsAlwaysBlack = false;
        // Only frames 0 to 138 are copied, and only when requested.
        if (settings.keepIntroFrames && frame < 139)
            record.introFrames.push_back(PresentedRows(surface));
        // Only the next wanted index is compared, so keepSurfaces must be ascending: a duplicate
        // or out-of-order entry is never matched and blocks every entry after it.
        if (nextKept < settings.keepSurfaces.size() && settings.keepSurfaces[nextKept] == frame) {
            record.keptSurfaces.emplace_back(surface, surface + kDisplayBytes);
            ++nextKept;
        }
        if (settings.afterFrame)
            settings.afterFrame(frame);
    };
    AppMain(nullptr, nullptr, "", kShowNormal, watcher);
    // Read after AppMain returns, so it is the fade level the run ended with.
    record.finalFadeLevel = fadeLevel;

    // The log points into record, so it is detached before record is returned.
    SetSoundCallLog(nullptr);
    PlatformShutdown();
    SetDeviceRoot(previousRoot);
    return record;
}

const RunRecord& FullRun()
{
    // A function-local static: the run happens once, on the first call, and every later caller
    // gets the same record.
    static const RunRecord record = [] {
        DataRoot root;
        RunSettings settings;
        settings.keepIntroFrames = true;
        settings.keepSurfaces.assign(std::begin(kFullRunKeptFrames), std::end(kFullRunKeptFrames));
        return RunHeadless(root, settings);
    }();
    return record;
}
