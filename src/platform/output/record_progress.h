// What a recording tells the user while it runs: on a terminal one line on
// stderr rewritten in place (frames done, percentage, time spent, time
// left); elsewhere nothing until the summary line at the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

// "m:ss" for a whole number of seconds; "h:mm:ss" from an hour on.
std::string FormatClock(long seconds);
// "m:ss.mmm" for a duration in milliseconds.
std::string FormatMilliseconds(long long ms);
// "812 KB", "4.8 MB": sizes in units of 1000.
std::string FormatSize(unsigned long long bytes);

// "recording demo.mp4: frame 120 of 419 (28%), 0:04 spent, about 0:10 left";
// total 0 leaves out what depends on it; no estimate before the first frame.
// Fitted into `columns` characters (0: no limit), so that a narrow
// terminal never wraps it: the time spent goes first, then the percentage,
// then the estimate; then `what` loses its start ("...emo.mp4"), and at last
// the line its end.
std::string ProgressLine(const std::string& what, int done, int total, double secondsSpent,
                         size_t columns = 0);
// Cuts text to `columns` characters (0: no limit), counting UTF-8 sequences as one.
std::string FitToColumns(const std::string& text, size_t columns);

class RecordProgress {
public:
    // `interactive`: stderr is a terminal.
    void Start(const std::string& what, int totalFrames, bool interactive);
    void FrameDone(int done);
    // Replaces the line with a stage that has no count ("adding the sound").
    void Stage(const std::string& text);
    // Removes the line so that the next message starts on a clean line.
    void Clear();

private:
    void Show(const std::string& line);
    // Room for a line after "velmora: " on stderr's terminal; 0 when unknown.
    static size_t LineRoom();

    std::string what_;
    int total_ = 0;
    bool interactive_ = false;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastShown_;
};
