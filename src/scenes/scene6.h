// Scene 6: the mirror ball half sunk in a wide textured disc among the four
// circling columns, seen close, low and from the other side; no square floor.
#pragma once

#include "scenes/close_columns.h"

class Scene6 : public CloseColumnsScene {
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
};
