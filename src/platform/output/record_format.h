// What a recording's file name asks for: the container and codecs that its
// extension stands for, as ffmpeg arguments.
#pragma once

#include <string>
#include <vector>

struct RecordFormat {
    const char* extension;                 // ".mp4", lower case
    const char* container;                 // ffmpeg's muxer name
    const char* codecs;                    // for messages: "H.264 video, AAC audio"
    std::vector<std::string> videoCodec;   // encoder arguments of the video pass
    std::vector<std::string> audioCodec;   // encoder arguments of the muxing pass
};

// The format for a file name by its extension (any letter case); null when
// the extension names none we write.
const RecordFormat* RecordFormatFor(const std::string& path);

// The extensions RecordFormatFor knows, for messages: ".mp4, .mkv or .webm".
const char* RecordExtensions();
