/*
 * Saves the screen as a PNG under the first free frame-numbered name. It saves the picture shown
 * instead of the display surface when there is one and the caller passed that surface; otherwise
 * it saves the surface given. The writer is handed a name per attempt and reports success, every
 * name taken, or failure, and each outcome warns once.
 */
#include "platform/output/screenshot.h"

#include <cstdio>

#include "platform/base/exit_latch.h"
#include "platform/base/log.h"
#include "platform/handheld/backend_slot.h"
#include "platform/handheld/gx.h"
#include "platform/handheld/picture.h"
#include "platform/output/picture_png.h"
#include "platform/output/surface_png.h"

namespace {

// Far more pictures of one frame than anyone takes.
constexpr int kMaxTakes = 999;

// Frame 7 gives velmora-0007.png for take 1 and velmora-0007-2.png for take 2; %04d only pads, so
// frame 12345 keeps all five digits.
std::string NameFor(const std::string& directory, int frame, int take)
{
    char name[48];
    if (take == 1)
        std::snprintf(name, sizeof name, "velmora-%04d.png", frame);
    else
        std::snprintf(name, sizeof name, "velmora-%04d-%d.png", frame, take);
    return directory + "/" + name;
}

} // namespace

std::string SaveScreenshot(const uint8_t* surface, int frame, const std::string& directory)
{
    const ExitSignalHold hold;  // no temporary left behind by a signal
    const PictureView* picture = surface == DisplaySurface() ? ShownPicture() : nullptr;
    const auto nameOf = [&](int attempt) {
        // Attempts 0 to 998 become takes 1 to 999; past them the name is empty.
        return attempt < kMaxTakes ? NameFor(directory, frame, attempt + 1) : std::string();
    };
    std::string path, error;
    const PngWritten written = picture ? WriteNewPicturePng(nameOf, *picture, &path, &error)
                                       : WriteNewSurfacePng(nameOf, surface, &path, &error);
    switch (written) {
    case PngWritten::kYes:
        PlatformWarn("saved the picture as %s", path.c_str());
        ActiveBackend().OfferFile(path);
        return path;
    case PngWritten::kNameTaken:
        break;
    case PngWritten::kNo:
        PlatformWarn("warning: %s; the picture was not saved", error.c_str());
        return std::string();
    }
    PlatformWarn("warning: %s and the %d names after it are taken; the picture was not saved",
                 NameFor(directory, frame, 1).c_str(), kMaxTakes - 1);
    return std::string();
}
