// The remaster's scenes between two frames: posed from the motion's own
// terms, continuous from one frame's state to the next, with the wrap in
// the spiral and the scene starts left as jumps, and the copy going on from
// its frames as if no picture had been posed between them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "primitives/sphere.h"
#include "remaster/remaster.h"
#include "scenes/scene_fixture.h"
#include "scenes/scene_set.h"
#include "state/render_state.h"

namespace {

// Everything the motion writes that the renderer reads, in units.
struct Pose {
    std::vector<double> values;
};

double Real(Fixed v) { return v / 65536.0; }

Pose InstalledPose()
{
    Pose pose;
    const auto add = [&pose](const Vec3& v) {
        pose.values.push_back(Real(v.x));
        pose.values.push_back(Real(v.y));
        pose.values.push_back(Real(v.z));
    };
    for (int i = 0; i < objectCount; ++i) {
        add(objects[i]->position);
        if (const auto* sphere = dynamic_cast<const SphereShape*>(objects[i]))
            pose.values.push_back(Real(sphere->radius));
    }
    for (int l = 0; l < lightCount; ++l)
        add(lights[l]->position);
    pose.values.push_back(Real(texRotCos));
    pose.values.push_back(Real(texRotSin));
    return pose;
}

Pose PoseAt(RemasterScenes& scenes, int chapter, int frame, double fraction)
{
    scenes.Enter(chapter, frame, fraction);
    Pose pose = InstalledPose();
    scenes.Leave();
    return pose;
}

// The largest change of any value between two poses.
double Distance(const Pose& a, const Pose& b)
{
    double most = 0;
    for (size_t i = 0; i < a.values.size(); ++i)
        most = std::max(most, std::abs(a.values[i] - b.values[i]));
    return most;
}

// Fixed-point rounding of the exact motion against the double one.
constexpr double kRounding = 16 / 65536.0;
// The spiral of the eighth scene sinks this far a frame.
constexpr double kSpiralSink = 0.35;

class ScenePoseTest : public SceneTest {};

} // namespace

TEST_F(ScenePoseTest, BetweenTwoFramesTheMotionIsContinuousAndGoesOnAsBefore)
{
    const SceneSet built;
    RemasterScenes posed(built);
    RemasterScenes straight(built);
    for (int chapter = 1; chapter <= 8; ++chapter) {
        for (int frame = 0; frame < kFramesPerScene; ++frame) {
            const Pose at = PoseAt(straight, chapter, frame, 0);
            // Posing a picture between frames changes nothing for the next.
            EXPECT_EQ(PoseAt(posed, chapter, frame, 0).values, at.values) << chapter << ":" << frame;
            const Pose start = PoseAt(posed, chapter, frame, 1e-9);
            const Pose end = PoseAt(posed, chapter, frame, 1 - 1e-9);
            const Pose next = frame + 1 < kFramesPerScene ? PoseAt(straight, chapter, frame + 1, 0) : end;
            // Scene 8's wrapping spheres reappear at once: they start near
            // their next place, not where they vanished.
            if (chapter != 8) {
                EXPECT_LT(Distance(start, at), kRounding) << chapter << ":" << frame;
            }
            EXPECT_LT(Distance(end, next), kRounding) << chapter << ":" << frame;
            // Even steps of time make even steps of motion: no tenth of the
            // way jumps by more than twice the mean tenth, plus rounding.
            std::vector<double> steps;
            Pose before = start;
            for (int k = 1; k <= 10; ++k) {
                const Pose now = PoseAt(posed, chapter, frame, std::min(k / 10.0, 1 - 1e-9));
                steps.push_back(Distance(before, now));
                before = now;
            }
            double sum = 0;
            for (double d : steps)
                sum += d;
            for (size_t k = 0; k < steps.size(); ++k)
                EXPECT_LE(steps[k], 2 * sum / 10 + kRounding) << chapter << ":" << frame << " tenth " << k;
        }
    }
}

TEST_F(ScenePoseTest, AnglesTurnFractionallyInsteadOfCuttingTheArc)
{
    const SceneSet built;
    RemasterScenes scenes(built);
    // The third scene's orbiters circle the origin: halfway between two
    // frames they keep their distance from it, which a blend of the two
    // places would shorten.
    const double radius = std::hypot(Real(built.scene3.basePositions[0].x), Real(built.scene3.basePositions[0].z));
    for (double fraction : {0.25, 0.5, 0.75}) {
        scenes.Enter(3, 12, fraction);
        for (int k = 0; k < 3; ++k) {
            const Vec3& p = objects[k]->position;
            EXPECT_NEAR(std::sqrt(Real(p.x) * Real(p.x) + Real(p.y) * Real(p.y) + Real(p.z) * Real(p.z)), radius,
                        1e-4);
        }
        scenes.Leave();
    }
    // The turning floor turns through angles between the clock's steps.
    scenes.Enter(5, 7, 0);
    const double from = std::atan2(Real(texRotSin), Real(texRotCos));
    scenes.Leave();
    scenes.Enter(5, 7, 0.5);
    const double half = std::atan2(Real(texRotSin), Real(texRotCos));
    EXPECT_NEAR(std::hypot(Real(texRotSin), Real(texRotCos)), 1.0, 1e-4);
    scenes.Leave();
    scenes.Enter(5, 8, 0);
    const double to = std::atan2(Real(texRotSin), Real(texRotCos));
    scenes.Leave();
    EXPECT_NEAR(half, (from + to) / 2, 1e-4);
    EXPECT_GT(std::abs(to - from), 0.01);
}

TEST_F(ScenePoseTest, AWrappingSphereMovesOnFromWhereItReappears)
{
    const SceneSet built;
    RemasterScenes scenes(built);
    int wraps = 0;
    for (int frame = 0; frame + 1 < kFramesPerScene; ++frame) {
        for (int k = 1; k <= 6; ++k) {
            scenes.Enter(8, frame, 0);
            const double from = Real(objects[k]->position.y);
            scenes.Leave();
            scenes.Enter(8, frame + 1, 0);
            const double to = Real(objects[k]->position.y);
            scenes.Leave();
            if (to <= from)
                continue;
            ++wraps;
            // Between the two frames the sphere stays near the top, sinking
            // from one step above where it is next, never sweeping down
            // across the tube.
            for (double fraction : {0.01, 0.5, 0.99}) {
                scenes.Enter(8, frame, fraction);
                const double y = Real(objects[k]->position.y);
                scenes.Leave();
                EXPECT_GE(y, to - kRounding) << frame << " sphere " << k;
                EXPECT_LE(y, to + kSpiralSink + kRounding) << frame << " sphere " << k;
            }
        }
    }
    EXPECT_GT(wraps, 0);
}
