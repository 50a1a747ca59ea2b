// How large a played remaster renders when the machine cannot keep up with
// the screen. Pictures that take longer than a refresh make the player drop
// refreshes; for a while the picture is rendered smaller instead (the screen
// scales it up), and once pictures come with room to spare the full size
// returns. Only a run that follows its window's size adapts: a size given
// on the command line is kept.
#pragma once

class RenderScale {
public:
    // The render sizes tried, as a fraction of the window's width and height.
    static constexpr double kSteps[] = {1.0, 0.75, 0.5, 0.375, 0.25};
    static constexpr int kStepCount = static_cast<int>(sizeof kSteps / sizeof kSteps[0]);

    // One picture took renderMs to render against a refresh of intervalMs.
    // True when the scale changed.
    bool Note(double renderMs, double intervalMs);

    double Scale() const { return kSteps[step]; }
    int Step() const { return step; }
    // The smallest scale used so far.
    double Smallest() const { return kSteps[deepest]; }

private:
    int step = 0;
    int deepest = 0;
    double average = 0;   // render time, smoothed over the last pictures
    int pictures = 0;     // since the last change
    int late = 0;         // pictures in a row late
    int roomy = 0;        // pictures in a row with room to spare
};
