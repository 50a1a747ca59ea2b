// Test fixtures for whole runs of the demo: a data root of known files in a
// temporary directory, and an in-process headless run that records what each
// presented frame looked like.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

enum class MusicFile { kModule, kWave, kNotSound, kMissing };

// A device root with "My Documents/Data/" holding two overlay images and two
// textures of known patterns, and the music file chosen, in a scratch directory.
class DataRoot {
public:
    explicit DataRoot(MusicFile music = MusicFile::kModule);
    DataRoot(const DataRoot&) = delete;
    DataRoot& operator=(const DataRoot&) = delete;

    std::string path() const { return dir_.path().string(); }

    // The overlay file pixels (before conversion), file order.
    static uint16_t FirstOverlayPixel(int fileRow, int column);
    static uint16_t SecondOverlayPixel(int fileRow, int column);

private:
    ScratchDir dir_{"app"};
};

struct RunRecord {
    std::vector<uint32_t> presentedAt;    // tick count when each frame was shown
    std::vector<int> fadeLevels;          // fadeLevel each frame was rendered with
    std::vector<uint64_t> checksums;      // surface checksum of each frame
    std::vector<std::string> calls;       // sound calls, with "frame N" after each frame
    std::vector<std::vector<uint16_t>> introFrames;  // display lines 30..205 of intro frames
    bool bandsAlwaysBlack = true;         // lines 0-29 and 206-239 zero at every frame
    int finalFadeLevel = 0;               // fadeLevel when AppMain returned
    std::vector<std::vector<uint8_t>> keptSurfaces;  // whole surfaces of RunSettings::keepSurfaces
};

struct RunSettings {
    int exitAfter = -1;
    uint32_t startTime = 0;
    bool keepIntroFrames = false;
    std::vector<int> keepSurfaces;        // frames whose whole surface is kept, in order
    // Runs after each frame is shown, with its number (e.g. to spend virtual time).
    std::function<void(int frame)> afterFrame;
};

// Runs AppMain headless on the given root and records every frame.
RunRecord RunHeadless(const DataRoot& root, const RunSettings& settings);

// The full run on a default DataRoot (module music), with the intro frames and
// the surfaces of kFullRunKeptFrames kept; computed once per test program.
inline constexpr int kFullRunKeptFrames[] = {0, 30, 100, 139, 250, 418};
const RunRecord& FullRun();

// Display lines 30..205 of the surface, as RGB565 values.
std::vector<uint16_t> PresentedRows(const uint8_t* surface);
