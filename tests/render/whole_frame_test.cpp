#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "primitives/primitives.h"
#include "render_fixture.h"

namespace {

constexpr Fixed F(double v) { return static_cast<Fixed>(v * 65536.0); }
constexpr uint16_t kSentinel = 0xBEEF;

int Grid(int x, int y) { return x + kGridWidth * y; }

// A mirror-free little world of real primitives: a textured floor, a ball
// resting on it in front of the camera, one light above and to the side.
class WholeFrameTest : public RenderFixture {
protected:
    RayTable rays;
    Material floorSurface, ballSurface;
    Plane floor;
    Sphere ball;
    Light light;

    void SetUp() override
    {
        RenderFixture::SetUp();
        SetupProjection();
        cameraPos = {0, F(1.0), F(-5.0)};
        cameraTarget = {0, F(1.0), 0};
        auto directions = std::make_unique<Vec3[]>(kGridPoints);
        BuildRayTable(directions.get(), 0);
        rays = RayTable(std::move(directions));
        UseRayTable(rays);

        floorSurface.textured = 1;
        floor.material = &floorSurface;
        floor.castsShadow = 0;
        ballSurface.colourBase = 5 * 256;
        ball.position = {0, F(1.0), 0};
        ball.SetSize(F(1.0));
        ball.material = &ballSurface;
        light.ambient = F(1.0);
        light.intensity = F(0.7);
        light.position = {F(3.0), F(6.0), F(-2.0)};
        InstallLight(&light);
        Install({&floor, &ball});
        farDistance = F(40.0);
        fogStart = F(20.0);
        fogScale = FixRecip(farDistance - fogStart);
        std::fill(frame.begin(), frame.end(), kSentinel);
    }

    std::vector<uint16_t> Render()
    {
        std::fill(frame.begin(), frame.end(), kSentinel);
        BeginFrame();
        RenderFrame();
        return {frame.begin(), frame.end()};
    }
};

TEST_F(WholeFrameTest, RendersTheBallTheFloorAndTheSky)
{
    const std::vector<uint16_t> picture = Render();
    EXPECT_EQ(std::count(picture.begin(), picture.end(), kSentinel), 0);

    EXPECT_EQ(hitGrid[Grid(160, 88)], 1) << "the ball, lit, in the middle";
    EXPECT_EQ(shadeGrid[Grid(160, 88)] >> 8, 5);
    EXPECT_EQ(hitGrid[Grid(160, 0)], kHitNone) << "sky at the top";
    EXPECT_EQ(picture[160], 0);
    EXPECT_EQ(hitGrid[Grid(0, 180)], kHitTextured) << "lit floor at the bottom-left";
    EXPECT_NE(uGrid[Grid(0, 180)], 0);

    // The ball's shadow falls on the floor away from the light.
    int shadowed = 0;
    for (int g = 0; g < kGridPoints; ++g) shadowed += hitGrid[g] == kHitTextured + kHitUnlit;
    EXPECT_GT(shadowed, 0);

    // Outlines and the shadow's edge were refined.
    int midpoints = 0;
    for (int y = 0; y < kGridHeight; ++y)
        for (int x = 2; x < kGridWidth; x += 4) midpoints += stampGrid[Grid(x, y)] == frameStamp;
    EXPECT_GT(midpoints, 100);
}

TEST_F(WholeFrameTest, PictureDoesNotDependOnTheStamp)
{
    // Past frame 255 shared midpoints are traced again; with one shadow
    // caster the cache cannot change the outcome, so the picture is the same.
    const std::vector<uint16_t> early = Render();
    const std::vector<uint16_t> again = Render();
    frameStamp = 300;
    const std::vector<uint16_t> late = Render();
    EXPECT_EQ(early, again);
    EXPECT_EQ(early, late);
}

} // namespace
