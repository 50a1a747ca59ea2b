// Scene 7: the close view of Scene 6 with the clock running the other way;
// the light rises from the first frame and, from the fifteenth on, the
// mirror ball rises out of the disc with growing speed.
#pragma once

#include "scenes/close_columns.h"

class Scene7 : public CloseColumnsScene {
public:
    void Start() override;
    void Frame() override;

    // Frame is Animate, then the render, then StepClock.
    void Animate();
    void StepClock();

    // The set slides along z by kShiftAmplitude times the sine of
    // kSlideRate times the clock.
    static constexpr int kShiftAmplitude = 1;
    static constexpr int kSlideRate = 2;

    Fixed riseSpeed = 0;          // ball's climb per frame; the heights themselves accumulate
    int riseFrames = 0;           // frames played since Start
};
