// What a recording's file name asks for: the container and codecs that its
// extension stands for, as ffmpeg arguments, at the quality asked for.
#pragma once

#include <string>
#include <vector>

// --quality: how much encoding time is traded for a smaller file. Every
// level keeps the enlarged pixels' edges clean.
enum class VideoQuality { kFast, kGood, kBest };

// "fast", "good", "best"; false when the text names none.
bool ParseVideoQuality(const std::string& text, VideoQuality* quality);

struct RecordFormat {
    const char* extension;                 // ".mp4", lower case
    const char* container;                 // ffmpeg's muxer name
    const char* codecs;                    // for messages: "H.264 video, AAC audio"
    std::vector<std::string> videoCodec[3];  // encoder arguments of the video pass, by VideoQuality
    std::vector<std::string> audioCodec;   // encoder arguments of the muxing pass
    // Seconds the muxing pass takes per second of sound, about, on one core
    // (measured): the progress line's estimate before that pass starts.
    double muxSecondsPerSecond;

    const std::vector<std::string>& VideoCodec(VideoQuality quality) const
    {
        return videoCodec[static_cast<int>(quality)];
    }
};

// The format for a file name by its extension (any letter case); null when
// the extension names none we write.
const RecordFormat* RecordFormatFor(const std::string& path);

// The extensions RecordFormatFor knows, for messages: ".mp4, .mkv or .webm".
const char* RecordExtensions();
