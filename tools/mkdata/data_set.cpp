/*
 * Builds every file of the data set in memory as name and bytes pairs, then writes them all under
 * one folder. The small overlays are encoded straight to TGA bytes. Each texture is first encoded
 * as a TGA and then run through the texture converter, so its map and palette come out as
 * converting a TGA file would make them. The music comes from ComposeModule.
 */
#include "mkdata/data_set.h"

#include <filesystem>

#include "assets/texture_converter.h"
#include "mkdata/compose_module.h"
#include "mkdata/overlays.h"
#include "mkdata/picture.h"
#include "mkdata/textures.h"

namespace {

// The converter's own path: picture -> TGA bytes -> map and palette.
void AddTexture(std::vector<OutputFile>& files, const std::string& name, const std::vector<uint16_t>& picture)
{
    const std::vector<uint8_t> tga = EncodeTga16(kTextureSize, kTextureSize, true, picture);
    TextureConversion conversion;
    ConvertTgaBytes(tga.data(), tga.size(), conversion);
    // One conversion gives two files: the map as name.raw and the palette as name.pal.
    files.push_back({name + ".raw", MapFileBytes(conversion)});
    files.push_back({name + ".pal", PaletteFileBytes(conversion)});
}

} // namespace

std::vector<OutputFile> MakeDataSet()
{
    std::vector<OutputFile> files;
    files.push_back({"a1.tga", EncodeTga16(320, 83, false, DrawTitleOverlay())});
    files.push_back({"a2.tga", EncodeTga16(320, 83, false, DrawLightOverlay())});
    files.push_back({"a1-large.tga", DrawLargeTitleOverlay()});
    files.push_back({"a2-large.tga", DrawLargeLightOverlay()});
    AddTexture(files, "floor", DrawFloorTexture());
    AddTexture(files, "wall", DrawWallTexture());
    files.push_back({"murmelin.xm", ComposeModule()});
    return files;
}

std::string WriteDataSet(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return dir + ": cannot create the folder: " + ec.message();
    std::vector<OutputFile> files = MakeDataSet();
    // Each bare name from MakeDataSet becomes a path inside dir just before writing.
    for (auto& file : files)
        file.first = (std::filesystem::path(dir) / file.first).string();
    return WriteFilesReplacing(files);
}
