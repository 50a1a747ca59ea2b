/*
 * Formats clock times, sizes and the one-line progress report, and keeps that line on stderr.
 * Widths count UTF-8 characters, one per lead byte, so no cut splits a character.
 * RecordProgress::Start must come first: it sets the time that spent time is measured from and
 * makes the first Due() true. Show then redraws with a line that ProgressLine fits to LineRoom(),
 * and Clear erases it only if one was drawn.
 */
#include "platform/output/record_progress.h"

#include <cstdio>
#include <cstdlib>

#include "platform/base/printable.h"
#include "platform/base/terminal_width.h"

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr size_t kPrefixColumns = 9;  // "velmora: "

// UTF-8 continuation bytes have the form 10xxxxxx; every other byte starts a character.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t Columns(const std::string& text)
{
    size_t count = 0;
    for (char c : text)
        count += IsContinuation(c) ? 0 : 1;
    return count;
}

// The last `columns` characters of text after "...".
std::string KeepEnd(const std::string& text, size_t columns)
{
    if (Columns(text) <= columns)
        return text;
    if (columns <= 3)
        return std::string("...").substr(0, columns);
    // Walks back from the end counting lead bytes, so start stops on a lead byte. Example:
    // "recording demo.mp4" at 10 columns keeps 7 characters, giving "...emo.mp4".
    size_t start = text.size();
    for (size_t kept = 0; start > 0 && kept < columns - 3;) {
        --start;
        if (!IsContinuation(text[start]))
            ++kept;
    }
    return "..." + text.substr(start);
}

} // namespace

std::string FormatClock(long seconds)
{
    char text[32];
    // Example: 3725 gives "1:02:05" and 125 gives "2:05".
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
    return text;
}

std::string FormatMilliseconds(long long ms)
{
    char text[32];
    // Example: 83456 gives "1:23.456"; minutes are never carried into hours.
    std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", ms / 60000, ms / 1000 % 60, ms % 1000);
    return text;
}

std::string FormatSize(unsigned long long bytes)
{
    char text[32];
    // Kilobytes round to the nearest: 1499 bytes give "1 KB" and 1500 give "2 KB".
    if (bytes < 1000)
        std::snprintf(text, sizeof text, "%llu bytes", bytes);
    else if (bytes < 1000 * 1000)
        std::snprintf(text, sizeof text, "%llu KB", (bytes + 500) / 1000);
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

std::string ProgressLine(const std::string& what, const std::string& stage, int percent, double secondsSpent,
                         double secondsLeft, size_t columns)
{
    const std::string count = ": " + stage;
    std::string percentage, spent, left;
    if (percent >= 0)
        percentage = " (" + std::to_string(percent) + "%)";
    spent = ", " + FormatClock(static_cast<long>(secondsSpent)) + " spent";
    if (secondsLeft >= 0)
        left = ", about " + FormatClock(static_cast<long>(secondsLeft + 0.5)) + " left";
    const auto line = [&] { return what + count + percentage + spent + left; };
    // Least useful first.
    for (std::string* part : {&spent, &percentage, &left}) {
        // Checked before each part is dropped, so the line keeps every part that fits. With no
        // limit, the first pass returns.
        if (columns == 0 || Columns(line()) <= columns)
            return line();
        part->clear();
    }
    // Only worth it while a little of the name is left to recognise.
    constexpr size_t kShortestName = 8;
    // After the loop only the name and the stage are left. The stage stays whole while the name
    // loses its start.
    const size_t rest = Columns(count);
    if (columns >= rest + kShortestName)
        return KeepEnd(what, columns - rest) + count;
    // With no room for eight characters of the name, the whole line loses its end instead.
    return FitToColumns(line(), columns);
}

std::string FitToColumns(const std::string& text, size_t columns)
{
    if (columns == 0)
        return text;
    size_t end = 0;
    for (size_t kept = 0; end < text.size(); ++end) {
        // Breaks at the lead byte after the last kept character, so that character's continuation
        // bytes stay.
        if (!IsContinuation(text[end]) && kept++ == columns)
            break;
    }
    return text.substr(0, end);
}

void RecordProgress::Start(const std::string& what, bool interactive)
{
    what_ = Printable(what);
    interactive_ = interactive;
    shown_ = false;
    start_ = std::chrono::steady_clock::now();
    // One interval in the past, so Due() is true at once.
    lastShown_ = start_ - kRedrawInterval;
}

double RecordProgress::SecondsSpent() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

bool RecordProgress::Due() const
{
    return interactive_ && std::chrono::steady_clock::now() - lastShown_ >= kRedrawInterval;
}

void RecordProgress::Show(const std::string& stage, int percent, double secondsLeft)
{
    if (!interactive_)
        return;
    lastShown_ = std::chrono::steady_clock::now();
    const std::string line = ProgressLine(what_, stage, percent, SecondsSpent(), secondsLeft, LineRoom());
    // Carriage return, the line, then erase whatever a longer one left.
    std::fprintf(stderr, "\rvelmora: %s\033[K", line.c_str());
    std::fflush(stderr);
    shown_ = true;
}

void RecordProgress::Clear()
{
    if (!shown_)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

size_t RecordProgress::LineRoom()
{
    size_t columns = 0;
    if (const size_t shown = TerminalColumns(2); shown > 0) {
        columns = shown;
    } else if (const char* variable = std::getenv("COLUMNS")) {
        // Used when TerminalColumns gives 0. Text that strtoul cannot read gives 0, which means no
        // limit.
        columns = static_cast<size_t>(std::strtoul(variable, nullptr, 10));
    }
    // 0 means no limit to ProgressLine. Otherwise the prefix and one spare column come off: 80
    // columns leave 70, and any width up to 10 leaves 1.
    if (columns == 0)
        return 0;
    // One column spare: a line filling the last one leaves some terminals
    // waiting to wrap, and the next carriage return lands on a new line.
    return columns > kPrefixColumns + 1 ? columns - kPrefixColumns - 1 : 1;
}
