/*
 * Animates the close-view column scene whose objects come from CloseColumnsScene. Start installs
 * them through Install. Each Frame calls Animate, renders, then moves sceneClock by 4.
 */
#include "scenes/scene6.h"

#include "math/trig.h"
#include "render/frame.h"
#include "state/render_state.h"
#include "scenes/column_set.h"

namespace {

constexpr int kClockStep = 4;

}  // namespace

void Scene6::Start()
{
    Install();
}

void Scene6::Animate()
{
    TurnFloorTexture();
    // A gentler slide than Scenes 4 and 5: amplitude 1.0.
    sceneShift = kShiftAmplitude * FixSin(kSlideRate * sceneClock);
    PlaceColumnSet(basePositions);
    light.position.z = sceneShift;
}

void Scene6::StepClock()
{
    sceneClock += kClockStep;
}

void Scene6::Frame()
{
    Animate();
    BeginFrame();
    RenderFrame();
    StepClock();
}
