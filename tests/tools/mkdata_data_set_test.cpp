/*
 * Generates the data set once and checks it from several angles: the file names, the small
 * overlays' TGA header and layout, pixel statistics of the two overlays once decoded, the texture
 * maps against their palettes, the large overlays against the small ones, and that two written
 * copies match the in-memory set and load without complaint. File() serves every test from the one
 * cached generation. Both overlay tests decode into the shared logoImages slots 0 and 1, so each
 * reloads what it reads rather than relying on an earlier test's contents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>

#include "assets/large_overlay.h"
#include "assets/logo_image.h"
#include "assets/texture.h"
#include "assets/tga_header.h"
#include "mkdata/data_set.h"
#include "mkdata/overlays.h"
#include "state/render_state.h"
#include "support/little_endian.h"
#include "support/scratch_device_root.h"

namespace {


// One generator run for the whole suite: it composes the module too.
const std::vector<OutputFile>& DataSet()
{
    // A function-local static is built on the first call only, so every later test reuses the same
    // vector instead of running the generator again.
    static const std::vector<OutputFile> files = MakeDataSet();
    return files;
}

// Linear search by name. A missing name is a non-fatal failure, and the shared empty static comes
// back so the caller's own size assertion fails rather than reading a dangling reference.
const std::vector<uint8_t>& File(const std::string& name)
{
    for (const auto& file : DataSet())
        if (file.first == name)
            return file.second;
    ADD_FAILURE() << "no " << name;
    static const std::vector<uint8_t> none;
    return none;
}

} // namespace

TEST(DataSet, HoldsTheSevenFiles)
{
    std::set<std::string> names;
    for (const auto& file : DataSet())
        names.insert(file.first);
    EXPECT_EQ(names, std::set<std::string>(std::begin(kDataSetFiles), std::end(kDataSetFiles)));
}

TEST(DataSet, OverlaysHaveTheFixedLayout)
{
    for (const char* name : {"a1.tga", "a2.tga"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t>& tga = File(name);
        ASSERT_EQ(tga.size(), kLogoFileBytes);
        const auto header = MakeTgaHeader(kLogoWidth, kLogoHeight, false);
        EXPECT_TRUE(std::equal(header.begin(), header.end(), tga.begin()));
        EXPECT_EQ(DescribeTgaMismatch(tga.data(), tga.size(), kLogoWidth, kLogoHeight, true), "");
    }
}

TEST(DataSet, OverlaysAreDrawnForTheIntroAndItsMerge)
{
    // Decodes into the global logoImages slot given as the first argument; slot 0 is the title,
    // slot 1 the light band.
    LoadLogoImageFromMemory(0, File("a1.tga").data(), File("a1.tga").size());
    LoadLogoImageFromMemory(1, File("a2.tga").data(), File("a2.tga").size());
    const uint16_t* title = logoImages[0];
    const uint16_t* light = logoImages[1];
    // While the title waits at the top edge only its bottom 8 rows show: keep something there.
    EXPECT_TRUE(std::any_of(title, title + 8 * kLogoWidth, [](uint16_t p) { return p != 0; }));
    int titlePixels = 0, bothDrawn = 0, lightWins = 0, titleStays = 0;
    for (int i = 0; i < kLogoPixels; ++i) {
        titlePixels += title[i] != 0;
        // Only pixels that both pictures draw count toward the overlap, where the brighter 16-bit
        // value is taken as the one that shows.
        if (title[i] != 0 && light[i] != 0) {
            ++bothDrawn;
            lightWins += light[i] > title[i];
            titleStays += light[i] < title[i];
        }
    }
    // Letters cover a good part of the picture but leave it mostly transparent.
    EXPECT_GT(titlePixels, kLogoPixels / 8);
    EXPECT_LT(titlePixels, kLogoPixels / 2);
    // The band crosses the letters: it brightens some of them and leaves the rest.
    EXPECT_GT(lightWins, 100);
    // More than half of the overlap must keep the title's value, so the band brightens a minority
    // of the letter pixels.
    EXPECT_GT(titleStays, bothDrawn / 2);
}

TEST(DataSet, TexturesAreMapsWithPalettesClearOfTheFixedEntries)
{
    for (const char* name : {"floor", "wall"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t>& raw = File(std::string(name) + ".raw");
        const std::vector<uint8_t>& pal = File(std::string(name) + ".pal");
        ASSERT_EQ(raw.size(), kTextureBytes);
        ASSERT_EQ(pal.size(), kPaletteBytes);
        // Kept under 250 so the palette's top entries stay free, which is what the test's name
        // calls the fixed entries.
        const int highest = *std::max_element(raw.begin(), raw.end());
        EXPECT_LT(highest, 250);
        // Palette entries in order of first appearance: every entry up to the
        // highest is used, the rest are 0.
        std::set<int> used(raw.begin(), raw.end());
        // The count of distinct indices equals highest + 1 only when every index from 0 to highest
        // occurs; for example, a highest of 9 needs all ten values 0 to 9 in the map.
        EXPECT_EQ(static_cast<int>(used.size()), highest + 1);
        for (int i = highest + 1; i < kPaletteEntries; ++i)
            ASSERT_EQ(ReadLe16(pal, 2 * i), 0) << i;
        std::set<uint16_t> colours;
        for (int i = 0; i <= highest; ++i)
            colours.insert(ReadLe16(pal, 2 * i));
        // Each used entry must also hold a distinct colour, so no two indices duplicate one
        // another.
        EXPECT_EQ(static_cast<int>(colours.size()), highest + 1);
        if (std::string(name) != "floor")
            continue;
        // The scenes' texture needs contrast to show motion: a wide spread of brightness.
        int darkest = 255, brightest = 0;
        for (uint16_t c : colours) {
            const PaletteColour rgb = PaletteEntryColour(c);
            // Integer weights of 2, 5 and 1 eighths; pure red 255 gives (2 * 255) / 8 = 63, and
            // white gives 255.
            const int luma = (2 * rgb.red + 5 * rgb.green + rgb.blue) / 8;
            darkest = std::min(darkest, luma);
            brightest = std::max(brightest, luma);
        }
        EXPECT_GT(brightest - darkest, 80);
    }
}

TEST(DataSet, LargeOverlaysAreTheOriginalsDrawnFiner)
{
    for (int k = 0; k < 2; ++k) {
        const std::string name = k == 0 ? "a1" : "a2";
        SCOPED_TRACE(name);
        std::string problem;
        // File returns a reference into the cached set, so calling it twice yields the same buffer
        // for data and size.
        const LargeOverlay large = ParseLargeOverlay(File(name + "-large.tga").data(), File(name + "-large.tga").size(), problem);
        EXPECT_EQ(problem, "");
        ASSERT_EQ(large.width, kLogoWidth * kLargeScale);
        LoadLogoImageFromMemory(k, File(name + ".tga").data(), File(name + ".tga").size());
        // Each original pixel against the mean of the large pixels it covers:
        // the same picture, so nearly all agree to a few 5-bit steps.
        int close = 0;
        for (int y = 0; y < kLogoHeight; ++y)
            for (int x = 0; x < kLogoWidth; ++x) {
                int sum[3] = {0, 0, 0};
                for (int j = 0; j < kLargeScale; ++j)
                    for (int i = 0; i < kLargeScale; ++i) {
                        // The block for original pixel (x, y) spans large rows y * kLargeScale + j
                        // and columns x * kLargeScale + i, with channels packed as 0xRRGGBB.
                        const uint32_t p = large.pixels[static_cast<size_t>(y * kLargeScale + j) * large.width + x * kLargeScale + i];
                        sum[0] += p >> 16 & 255, sum[1] += p >> 8 & 255, sum[2] += p & 255;
                    }
                // The decoded original is read with its rows flipped, row kLogoHeight - 1 - y, so
                // that it lines up with the large picture's row y.
                const uint16_t o = logoImages[k][(kLogoHeight - 1 - y) * kLogoWidth + x];
                // Expands 5-6-5 fields to 8 bits by shifting left; 0xFFFF becomes 248, 252, 248,
                // so a perfect match can still differ by up to 7 per channel.
                const int original[3] = {(o >> 11) << 3, ((o >> 5) & 63) << 2, (o & 31) << 3};
                bool near = true;
                for (int c = 0; c < 3; ++c)
                    near &= std::abs(sum[c] / (kLargeScale * kLargeScale) - original[c]) <= 40;
                close += near;
            }
        EXPECT_GT(close, kLogoPixels * 97 / 100);
    }
}

TEST(DataSet, TwoRunsWriteIdenticalBytesTheLoadersAccept)
{
    const ScratchDir first("mkdata");
    // The second target sits under a scratch device root, so the loaders below can find the files
    // by their device paths.
    const ScratchDeviceRoot second;
    // The generator makes the folders it writes to.
    std::filesystem::remove_all(second.path() / "My Documents");
    ASSERT_EQ(WriteDataSet(first.path().string()), "");
    // The folder was just removed, so this call has to create the whole path itself.
    ASSERT_EQ(WriteDataSet((second.path() / "My Documents" / "Data").string()), "");
    for (const char* name : kDataSetFiles) {
        const std::vector<uint8_t> a = ReadBytes(first.path() / name);
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, ReadBytes(second.DataPath(name))) << name;
        EXPECT_EQ(a, File(name)) << name;
    }
    // Exactly the listed files, with nothing extra such as a leftover temporary in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(first.path()), {}), std::ssize(kDataSetFiles));

    // The loaders report problems on stderr, so any captured text here means a file was rejected.
    testing::internal::CaptureStderr();
    LoadLogoImage(0, "\\My Documents\\Data\\a1.tga");
    LoadLogoImage(1, "\\My Documents\\Data\\a2.tga");
    LoadDefaultTextures();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DataSet, UnwritableFolderIsAnError)
{
    const ScratchDir dir("mkdata");
    WriteAll(dir.path() / "file", "x");
    // A path beneath a regular file can never be created, so writing there must return a non-empty
    // message.
    EXPECT_NE(WriteDataSet((dir.path() / "file" / "sub").string()), "");
}
