// What a recording tells the user while it runs: on a terminal one line on
// stderr rewritten in place (the stage, how far it is, time spent, time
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

// "recording demo.mp4: encoding frame 120 of 419 (28%), 0:04 spent, about
// 0:10 left": what is made, the stage with its count, the percentage of the
// stage (percent < 0: none), the time spent and the estimate of the time
// left for everything still to do (secondsLeft < 0: none yet).
// Fitted into `columns` characters (0: no limit), so that a narrow
// terminal never wraps it: the time spent goes first, then the percentage,
// then the estimate; then `what` loses its start ("...emo.mp4"), and at last
// the line its end.
std::string ProgressLine(const std::string& what, const std::string& stage, int percent, double secondsSpent,
                         double secondsLeft, size_t columns = 0);
// Cuts text to `columns` characters (0: no limit), counting UTF-8 sequences as one.
std::string FitToColumns(const std::string& text, size_t columns);

class RecordProgress {
public:
    // `interactive`: stderr is a terminal; otherwise nothing is shown.
    void Start(const std::string& what, bool interactive);
    // Redraws the line; callers ask Due() first, except for a stage's
    // first line, which shows at once.
    void Show(const std::string& stage, int percent, double secondsLeft);
    double SecondsSpent() const;
    // Whether a redraw is due: on a terminal, and the last line is a tenth
    // of a second old.
    bool Due() const;
    // Removes the line so that the next message starts on a clean line.
    void Clear();

private:
    // Room for a line after "velmora: " on stderr's terminal; 0 when unknown.
    static size_t LineRoom();

    std::string what_;
    bool interactive_ = false;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastShown_;
};
