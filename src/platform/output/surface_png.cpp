/*
 * Writes the display surface as a PNG of kDisplayWidth by kDisplayLines, each line turned into RGB
 * by SurfaceLineToRgb only when the PNG writer asks for row y.
 */
#include "platform/output/surface_png.h"

#include "platform/base/display_layout.h"
#include "platform/base/surface_rgb.h"

bool WriteSurfacePng(const std::string& path, const uint8_t* surface, std::string* error)
{
    // Replaces any existing file; only kYes counts as success.
    return WriteSurfacePng(path, surface, PngTarget::kReplace, error) == PngWritten::kYes;
}

namespace {

PngRowSource LinesOf(const uint8_t* surface)
{
    return [surface](int y, uint8_t* rgb) { SurfaceLineToRgb(surface + y * kDisplayLineBytes, rgb); };
}

} // namespace

PngWritten WriteSurfacePng(const std::string& path, const uint8_t* surface, PngTarget target, std::string* error)
{
    return WriteRgbPng(path, kDisplayWidth, kDisplayLines, LinesOf(surface), target, error);
}

PngWritten WriteNewSurfacePng(const PngNameSource& nameOf, const uint8_t* surface, std::string* chosen,
                              std::string* error)
{
    return WriteNewRgbPng(nameOf, kDisplayWidth, kDisplayLines, LinesOf(surface), chosen, error);
}
