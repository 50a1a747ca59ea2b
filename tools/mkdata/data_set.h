// The default data set: the seven files the demo reads from
// "\My Documents\Data\", all made here, the same bytes on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/replace_file.h"

// The names of the data set's files, as the demo reads them: those every
// data set has, then the remaster's optional larger overlays.
constexpr const char* kCoreDataSetFiles[] = {
#include "mkdata/data_set_files.inc"
};
constexpr const char* kDataSetFiles[] = {
#include "mkdata/data_set_files.inc"
    ,
#include "mkdata/large_overlay_files.inc"
};

// Every file of the data set, by name ("a1.tga", "floor.raw", ...).
// The textures pass through the converter as 64 x 64 TGA pictures.
std::vector<OutputFile> MakeDataSet();

// Writes the data set into dir (created if need be); the reason on failure,
// empty on success.
std::string WriteDataSet(const std::string& dir);
