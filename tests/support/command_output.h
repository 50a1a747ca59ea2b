// Test support: what a shell command prints on stdout (ffprobe, ffmpeg).
#pragma once

#include <cstdio>
#include <string>

inline std::string CaptureCommand(const std::string& command)
{
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return text;
    char buffer[65536];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, got);
    pclose(pipe);
    return text;
}
