// Fixtures for tests that start the platform layer: a headless run, one on
// a scratch device root, and small sound files made on the spot.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/handheld/device_files.h"
#include "platform/handheld/sound.h"
#include "platform/handheld/sound_listener.h"
#include "platform/handheld/sound_mixer.h"
#include "platform/handheld/sound_test_hooks.h"
#include "platform/output/sound_capture.h"
#include "platform/platform.h"
#include "support/scratch_device_root.h"
#include "support/scratch_dir.h"

// Runs each test inside PlatformStartup/PlatformShutdown with the given
// options (headless unless the test says otherwise).
class PlatformTest : public ::testing::Test {
protected:
    void TearDown() override { PlatformShutdown(); }
    void Start(PlatformOptions options)
    {
        ASSERT_EQ(PlatformStartup(options), PlatformStartupResult::kOk) << PlatformError();
    }
    void StartHeadless()
    {
        PlatformOptions options;
        options.headless = true;
        Start(options);
    }
};

// A headless run whose device root is a scratch directory holding an empty
// "My Documents/Data"; the previous root comes back afterwards and any
// recording of the sound is stopped.
class DeviceRootTest : public PlatformTest, protected ScratchDeviceRoot {
protected:
    void SetUp() override { StartHeadless(); }
    void TearDown() override
    {
        AttachSoundListener(nullptr);
        PlatformTest::TearDown();
    }
    std::string MusicFile() const { return DataPath("murmelin.xm").string(); }
};

// A playable XM: `orders` order positions over one 16-row pattern that
// starts a looping square-wave note on row 0.
std::vector<uint8_t> TinyXm(int orders);

// A mono 16-bit WAV of `frames` samples at `rate` Hz, a full-scale square wave.
void WriteSquareWav(const std::string& path, int rate, int frames);
