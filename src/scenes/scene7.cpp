#include "scenes/scene7.h"

#include "math/trig.h"
#include "render/frame.h"
#include "state/render_state.h"
#include "scenes/column_set.h"

namespace {

constexpr int kRestFrames = 13;       // the ball starts to speed up once more frames have played
constexpr Fixed kLift = 1000;         // added to riseSpeed every frame after the rest
constexpr Fixed kLightRise = 900;     // the light's climb per frame
constexpr int kClockStep = -4;

}  // namespace

void Scene7::Start()
{
    Install();
    riseSpeed = 0;
    riseFrames = 0;
}

void Scene7::Animate()
{
    TurnFloorTexture();
    sceneShift = kShiftAmplitude * FixSin(kSlideRate * sceneClock);
    PlaceColumnSet(basePositions);
    light.position.z = sceneShift;
    // Heights are not rebuilt from a base: they carry on from the last frame.
    // The ball moves by last frame's speed before this frame's speed-up.
    riseFrames += 1;
    ball.position.y += riseSpeed;
    if (riseFrames > kRestFrames)
        riseSpeed += kLift;
    light.position.y += kLightRise;
}

void Scene7::StepClock()
{
    sceneClock += kClockStep;
}

void Scene7::Frame()
{
    Animate();
    BeginFrame();
    RenderFrame();
    StepClock();
}
