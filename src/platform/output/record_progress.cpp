#include "platform/output/record_progress.h"

#include <cstdio>

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

} // namespace

std::string FormatClock(long seconds)
{
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
    return text;
}

std::string FormatMilliseconds(long long ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", ms / 60000, ms / 1000 % 60, ms % 1000);
    return text;
}

std::string FormatSize(unsigned long long bytes)
{
    char text[32];
    if (bytes < 1000)
        std::snprintf(text, sizeof text, "%llu bytes", bytes);
    else if (bytes < 1000 * 1000)
        std::snprintf(text, sizeof text, "%llu KB", (bytes + 500) / 1000);
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

std::string ProgressLine(const std::string& what, int done, int total, double secondsSpent)
{
    std::string line = what + ": frame " + std::to_string(done);
    if (total > 0)
        line += " of " + std::to_string(total) + " (" + std::to_string(done * 100 / total) + "%)";
    line += ", " + FormatClock(static_cast<long>(secondsSpent)) + " spent";
    if (total > 0 && done > 0 && done <= total) {
        const double left = secondsSpent / done * (total - done);
        line += ", about " + FormatClock(static_cast<long>(left + 0.5)) + " left";
    }
    return line;
}

void RecordProgress::Start(const std::string& what, int totalFrames, bool interactive)
{
    what_ = what;
    total_ = totalFrames;
    interactive_ = interactive;
    shown_ = false;
    start_ = std::chrono::steady_clock::now();
    lastShown_ = start_ - kRedrawInterval;
}

void RecordProgress::FrameDone(int done)
{
    if (!interactive_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastShown_ < kRedrawInterval && done != total_)
        return;
    lastShown_ = now;
    const double spent = std::chrono::duration<double>(now - start_).count();
    Show(ProgressLine(what_, done, total_, spent));
}

void RecordProgress::Stage(const std::string& text)
{
    if (interactive_)
        Show(what_ + ": " + text);
}

void RecordProgress::Clear()
{
    if (!shown_)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

void RecordProgress::Show(const std::string& line)
{
    // Carriage return, the line, then erase whatever a longer one left.
    std::fprintf(stderr, "\rvelmora: %s\033[K", line.c_str());
    std::fflush(stderr);
    shown_ = true;
}
