#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/handheld/gx.h"
#include "platform/handheld/picture.h"
#include "platform/output/picture_png.h"
#include "platform/output/screenshot.h"
#include "platform/output/surface_png.h"
#include "support/platform_fixtures.h"

namespace fs = std::filesystem;

namespace {

// Surfaces that differ, so a file tells which one it holds.
std::vector<uint8_t> Surface(uint8_t fill) { return std::vector<uint8_t>(kDisplayBytes, fill); }

std::string PngOf(const std::vector<uint8_t>& surface, const ScratchDir& scratch)
{
    const std::string path = scratch / "reference.png";
    std::string error;
    EXPECT_TRUE(WriteSurfacePng(path, surface.data(), &error)) << error;
    const std::string bytes = ReadAll(path);
    fs::remove(path);
    return bytes;
}

} // namespace

// Each picture of a frame gets the next free name; nothing is ever replaced,
// whatever holds a name (an earlier picture, a link, a directory).
TEST(Screenshot, NamesFollowTheFrameAndNeverReplaceAnything)
{
    ScratchDir scratch("shots");
    const std::string dir = scratch.path().string();
    const std::vector<uint8_t> first = Surface(0x11), second = Surface(0x22), third = Surface(0x33);
    EXPECT_EQ(SaveScreenshot(first.data(), 42, dir), dir + "/velmora-0042.png");
    EXPECT_EQ(SaveScreenshot(second.data(), 42, dir), dir + "/velmora-0042-2.png");
    // Taken names: a file planted by someone else, a link and a directory.
    WriteAll(scratch / "velmora-0042-3.png", "someone's");
    ASSERT_EQ(symlink((scratch / "target").c_str(), (scratch / "velmora-0042-4.png").c_str()), 0);
    fs::create_directory(scratch / "velmora-0042-5.png");
    EXPECT_EQ(SaveScreenshot(third.data(), 42, dir), dir + "/velmora-0042-6.png");
    EXPECT_EQ(SaveScreenshot(third.data(), 418, dir), dir + "/velmora-0418.png");

    EXPECT_EQ(ReadAll(scratch / "velmora-0042.png"), PngOf(first, scratch)) << "as --frames writes it";
    EXPECT_EQ(ReadAll(scratch / "velmora-0042-2.png"), PngOf(second, scratch));
    EXPECT_EQ(ReadAll(scratch / "velmora-0042-3.png"), "someone's");
    EXPECT_FALSE(fs::exists(scratch / "target")) << "nothing written through the link";
    EXPECT_EQ(ReadAll(scratch / "velmora-0042-6.png"), PngOf(third, scratch));
    // No temporaries left: only the names above, and the link's target is absent.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
        (void)entry;
        entries++;
    }
    EXPECT_EQ(entries, 7);
}

TEST(Screenshot, AnUnwritableDirectorySaysSoAndSavesNothing)
{
    ScratchDir scratch("shots");
    const std::vector<uint8_t> surface = Surface(0x44);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveScreenshot(surface.data(), 7, scratch / "missing"), "");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("velmora: warning: cannot write " + scratch / "missing/velmora-0007.png"), std::string::npos)
        << err;
    EXPECT_NE(err.find("the picture was not saved"), std::string::npos) << err;
}

// The key saves what is on screen: while a picture shows instead of the
// display surface, the picture, as --frames writes it.
TEST(Screenshot, APictureOnScreenIsSavedInsteadOfTheSurface)
{
    ScratchDir scratch("shots");
    const std::string dir = scratch.path().string();
    const uint32_t pixels[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF, 0x00808080, 0x00000000};
    const PictureView picture = {pixels, 3, 2};
    std::string error;
    ASSERT_EQ(WritePicturePng(scratch / "reference.png", picture, PngTarget::kReplace, &error), PngWritten::kYes)
        << error;
    const std::vector<uint8_t> own = Surface(0x55);

    ShowPicture(pixels, 3, 2);
    EXPECT_EQ(SaveScreenshot(DisplaySurface(), 9, dir), dir + "/velmora-0009.png");
    EXPECT_EQ(ReadAll(scratch / "velmora-0009.png"), ReadAll(scratch / "reference.png"));
    EXPECT_EQ(SaveScreenshot(own.data(), 9, dir), dir + "/velmora-0009-2.png");
    EXPECT_EQ(ReadAll(scratch / "velmora-0009-2.png"), PngOf(own, scratch)) << "a surface of the caller's own";
    GXEndDraw();
    EXPECT_EQ(SaveScreenshot(DisplaySurface(), 10, dir), dir + "/velmora-0010.png");
    const std::vector<uint8_t> surface(DisplaySurface(), DisplaySurface() + kDisplayBytes);
    EXPECT_EQ(ReadAll(scratch / "velmora-0010.png"), PngOf(surface, scratch)) << "the surface after GXEndDraw";
}

// With many names taken the picture is still encoded once: one temporary
// file is made in the folder, then the free names are tried by renaming it,
// so the player does not stall for a re-encode per taken name. With every
// name taken, nothing is left and it says so.
TEST(Screenshot, ManyTakenNamesCostOneEncode)
{
    ScratchDir scratch("shots");
    const std::string dir = scratch.path().string();
    WriteAll(scratch / "velmora-0384.png", "taken");
    for (int take = 2; take <= 998; ++take)
        WriteAll(scratch / ("velmora-0384-" + std::to_string(take) + ".png"), "taken");
    const std::vector<uint8_t> surface = Surface(0x55);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_CREATE), 0);
    EXPECT_EQ(SaveScreenshot(surface.data(), 384, dir), dir + "/velmora-0384-999.png");
    int created = 0;
    alignas(inotify_event) char events[64 * 1024];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + got; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
            ++created;
    close(watch);
    // The temporary, and its final name (a rename shows as no creation; a
    // link, where renames cannot refuse to replace, as one).
    EXPECT_LE(created, 2);
    EXPECT_GE(created, 1);
    EXPECT_EQ(ReadAll(scratch / "velmora-0384-999.png"), PngOf(surface, scratch));

    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveScreenshot(surface.data(), 384, dir), "");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("velmora-0384.png and the 998 names after it are taken"), std::string::npos) << err;
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), {}), 999) << "no temporary left";
}

// A write that fails mid-way (here the file-size limit, as a full disk
// would) is one warning in our words; libpng's own "libpng error" line
// stays unprinted, and no temporary is left.
TEST(Screenshot, AFailedWriteIsOneWarningWithoutTheLibrarysOwn)
{
    ScratchDir scratch("shots");
    std::vector<uint8_t> surface(kDisplayBytes);
    for (size_t i = 0; i < surface.size(); ++i)
        surface[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);  // noise: no small PNG
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const rlimit tight = {4096, saved.rlim_max};
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    testing::internal::CaptureStderr();
    const std::string saved_as = SaveScreenshot(surface.data(), 9, scratch.path().string());
    const std::string err = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(saved_as, "");
    EXPECT_EQ(err, "velmora: warning: cannot write " + scratch / "velmora-0009.png" +
                       ": File too large; the picture was not saved\n");
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}
