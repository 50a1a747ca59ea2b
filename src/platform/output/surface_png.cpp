#include "platform/output/surface_png.h"

#include "platform/base/display_layout.h"
#include "platform/base/surface_rgb.h"

bool WriteSurfacePng(const std::string& path, const uint8_t* surface, std::string* error)
{
    return WriteSurfacePng(path, surface, PngTarget::kReplace, error) == PngWritten::kYes;
}

PngWritten WriteSurfacePng(const std::string& path, const uint8_t* surface, PngTarget target, std::string* error)
{
    const auto line = [surface](int y, uint8_t* rgb) { SurfaceLineToRgb(surface + y * kDisplayLineBytes, rgb); };
    return WriteRgbPng(path, kDisplayWidth, kDisplayLines, line, target, error);
}
