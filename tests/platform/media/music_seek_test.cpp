// Seeking in the data set's module: exact seeks give the straight play's
// samples, the quick seek a live player uses lands within one audio buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/media/music_module.h"

namespace {

constexpr int kRate = 48000;
constexpr int64_t kJumpFrame = 38041LL * kRate / 1000;  // the order jump at the fourth scene
constexpr int kOrderAfterJump = 7;

std::string DataModule()
{
    const char* build = std::getenv("VELMORA_BUILD_DIR");
    return std::string(build ? build : "build") + "/data/My Documents/Data/murmelin.xm";
}

MusicModule* Load()
{
    std::string reason, warning;
    MusicModule* module = LoadModule(DataModule(), true, &reason, &warning);
    EXPECT_NE(module, nullptr) << DataModule() << ": " << reason;
    return module;
}

std::vector<int32_t> Render(MusicModule* module, int frames)
{
    std::vector<int32_t> mix(static_cast<size_t>(frames) * 2, 0);
    RenderModule(module, mix.data(), frames, kRate);
    return mix;
}

// Left channel of a straight play from the start, the jump made on its way.
std::vector<int32_t> StraightFrom(int64_t at, int frames)
{
    MusicModule* module = Load();
    std::vector<int32_t> skipped;
    int64_t played = 0;
    auto skip = [&](int64_t until) {
        while (played < until) {
            const int chunk = static_cast<int>(std::min<int64_t>(until - played, 4096));
            Render(module, chunk);
            played += chunk;
        }
    };
    if (at >= kJumpFrame) {
        skip(kJumpFrame);
        SetModuleOrder(module, kOrderAfterJump);
    }
    skip(at);
    std::vector<int32_t> out = Render(module, frames);
    FreeModule(module);
    return out;
}

double Correlation(const std::vector<int32_t>& a, const std::vector<int32_t>& b, int lag, int frames)
{
    double ab = 0, aa = 0, bb = 0;
    for (int i = 0; i < frames; ++i) {
        const double x = a[2 * (i + 4096)], y = b[2 * (i + 4096 + lag)];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

} // namespace

TEST(MusicSeek, ExactSeeksGiveTheStraightPlaysSamplesAndQuickOnesLandWithinABuffer)
{
    const ModuleJump jump = {kJumpFrame, kOrderAfterJump};
    constexpr int kFrames = kRate / 2 + 8192;
    for (const double seconds : {1.3, 20.0, 38.041, 45.5, 70.2}) {
        const auto at = static_cast<int64_t>(seconds * kRate);
        const std::vector<int32_t> straight = StraightFrom(at, kFrames);

        MusicModule* module = Load();
        Render(module, 12345);  // somewhere else first
        SeekModule(module, at, &jump, kRate, true);
        EXPECT_TRUE(Render(module, kFrames) == straight) << "exact seek to " << seconds << " s";

        SeekModule(module, at, &jump, kRate, false);
        const std::vector<int32_t> quick = Render(module, kFrames);
        FreeModule(module);

        // The lag at which the quick seek's sound lines up best.
        int bestLag = 0;
        double best = -1;
        for (int lag = -4096; lag <= 4096; lag += 16) {
            const double c = Correlation(straight, quick, lag, kRate / 2);
            if (c > best) {
                best = c;
                bestLag = lag;
            }
        }
        // Notes still ringing from before the time are what the quick seek
        // may lack (right at the jump most of all), so not near 1.
        EXPECT_GT(best, 0.8) << seconds << " s";
        EXPECT_LE(std::abs(bestLag), 1024) << "quick seek to " << seconds << " s is " << bestLag << " frames off";
    }
}
