/*
 * Tests TracePrimary and TraceReflected against probe objects whose hit distances, normals and
 * flags are set by hand. TraceTest places one probe 1.0 ahead of the camera with a light 5.0
 * behind it, so a lit hit gives level 188. Each test changes one thing, such as fog, fade,
 * distance limits, hit order, occluders or shadow flags, and checks the returned shade (level plus
 * colourBase), the hitIndex code and the light's lastOccluder cache. MirrorTest adds a reflective
 * object and checks what the reflected ray sees and the codes it adds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/trace.h"
#include "render_fixture.h"

namespace {

// Truncates toward zero into 16.16 fixed point and is constexpr so the case tables can use it,
// e.g. F(13.5) = 884736.
constexpr Fixed F(double v) { return static_cast<Fixed>(v * 65536.0); }

// The worked lighting example: a point 1.0 ahead of the camera, its light
// 5.0 away straight along the normal. The normal is 2 raw units long so that
// the rounded light direction gives an incidence cosine of exactly 1.0.
class TraceTest : public RenderFixture {
protected:
    Material lit;
    Light light;
    ProbePrimitive a{&lit, 0};
    const Vec3 forward = {0, 0, kFixedOne};
    static constexpr int kX = 5, kY = 7;
    // The grid cell traced for (kX, kY) with a row stride of 321: 5 + 321 * 7 = 2252; MapTexture
    // is expected to receive this index.
    static constexpr int kGrid = kX + 321 * kY;

    // Ambient 15 alone is what an unlit hit shows per light; ambient plus diffuse with this light
    // gives the 188 of the worked example.
    void SetUp() override
    {
        RenderFixture::SetUp();
        lit.ambient = F(15.0);
        lit.diffuse = F(150.0);
        lit.colourBase = 3 * 256;
        light.ambient = F(1.0);
        light.intensity = 45875;
        light.position = {0, 0, F(-4.0)};
        a.primaryDistance = F(1.0);
        a.normal = {0, 0, -65538};
        InstallLight(&light);
    }

    // Every primary trace here uses the same straight-ahead direction, so a hit at primaryDistance
    // d lies at z = d.
    int Trace() { return TracePrimary(&forward, kX, kY); }
};

TEST_F(TraceTest, LightingExampleSumAndLevel)
{
    Install({&a});
    // Level 188 plus colourBase 768; hit code 0 is the object's index with no flags added.
    EXPECT_EQ(Trace(), 188 + 3 * 256);
    EXPECT_EQ(hitIndex, 0);

    // The reflected-ray entry returns the light sum itself.
    a.receivesShadow = 0;
    a.rayDistance = F(1.0);
    const Vec3 origin = {0, 0, 0};
    // receivesShadow = 0 keeps the reflected entry from querying for shadows; from the origin
    // along forward the hit is again at z = 1.0, the same geometry as the primary case.
    EXPECT_EQ(TraceReflected(&origin, &forward, -1), 12345337);
    EXPECT_EQ(reflectHitIndex, 0);
    EXPECT_EQ(shadeFlags, kHitMirror);
}

TEST_F(TraceTest, FogFadesLinearlyBetweenFogStartAndFarDistance)
{
    fogStart = F(10.0);
    farDistance = F(17.0);
    // fogScale is 1 / 7, the fog span. At 13.5 the factor is (17 - 13.5) / 7 = 0.5, which leaves
    // 94 of 188.
    fogScale = FixRecip(F(7.0));
    struct Case { Fixed distance; int level; };
    const Case cases[] = {
        {F(10.0), 188},  // at fogStart: untouched
        {F(13.5), 94},   // half way: about half the light
        {F(17.0), 0},    // at farDistance: still a hit, but dark
    };
    Install({&a});
    for (const Case& c : cases) {
        a.primaryDistance = c.distance;
        // Keeps the light 5.0 from each hit, so only the fog changes the level.
        light.position = {0, 0, c.distance - F(5.0)};
        EXPECT_EQ(Trace(), c.level + 3 * 256) << c.distance;
        EXPECT_EQ(hitIndex, 0) << c.distance;
    }
}

TEST_F(TraceTest, FadeIsSubtractedFromTheLevelAndStopsAtZero)
{
    Install({&a});
    const struct { int fade, shade; } cases[] = {
        {0, 188 + 768}, {100, 88 + 768}, {187, 1 + 768}, {188, 768}, {240, 768}};
    for (const auto& c : cases) {
        fadeLevel = c.fade;
        EXPECT_EQ(Trace(), c.shade) << c.fade;
        EXPECT_EQ(hitIndex, 0) << c.fade;
    }
}

TEST_F(TraceTest, AcceptsHitsFromOneRawUpToFarDistanceInclusive)
{
    backgroundShade = 77;
    farDistance = F(20.0);
    const struct { Fixed distance; bool hit; } cases[] = {
        {F(20.0), true}, {F(20.0) + 1, false}, {1, true}, {0, false}, {-1, false}, {F(-3.0), false}};
    Install({&a});
    for (const auto& c : cases) {
        a.primaryDistance = c.distance;
        a.normalCalls = 0;
        // Reset for each case so the light stays on the lit side of every hit distance.
        light.position = {0, 0, F(-40.0)};
        const int shade = Trace();
        if (c.hit) {
            EXPECT_EQ(hitIndex, 0) << c.distance;
            // NormalAt is called once for an accepted hit and never for a miss.
            EXPECT_EQ(a.normalCalls, 1) << c.distance;
        } else {
            EXPECT_EQ(shade, 77) << c.distance;
            EXPECT_EQ(hitIndex, kHitNone) << c.distance;
            EXPECT_EQ(a.normalCalls, 0) << c.distance;
        }
    }
}

TEST_F(TraceTest, NearestHitWinsAndTiesGoToTheHigherIndex)
{
    ProbePrimitive b{&lit, 1}, c{&lit, 2};
    // Equal distances go to the later object. Distances of 0 or below are misses, so a at 4.0
    // beats c at 0, and all three missing gives kHitNone.
    const struct { Fixed da, db, dc; int winner; } cases[] = {
        {F(2.0), F(2.0), F(3.0), 1},
        {F(2.0), F(3.0), F(3.0), 0},
        {F(2.0), F(2.0), F(2.0), 2},
        {F(4.0), -1, 0, 0},
        {-1, -1, 0, kHitNone},
    };
    Install({&a, &b, &c});
    for (const auto& k : cases) {
        a.primaryDistance = k.da;
        b.primaryDistance = k.db;
        c.primaryDistance = k.dc;
        // Same normal for all three, so the lighting is the same whichever object wins.
        b.normal = c.normal = a.normal;
        Trace();
        EXPECT_EQ(hitIndex, k.winner) << k.da << " " << k.db << " " << k.dc;
    }
}

TEST_F(TraceTest, NoObjectsGiveTheBackground)
{
    backgroundShade = 5;
    Install({});
    EXPECT_EQ(Trace(), 5);
    EXPECT_EQ(hitIndex, kHitNone);
}

TEST_F(TraceTest, LightBehindTheSurfaceGivesAmbientOnlyAndTheUnlitFlag)
{
    ProbePrimitive miss{&lit, 0}, occluder{&lit, 2};
    occluder.rayDistance = F(1.0);
    // Facing +z, away from the light at z = -4, so the light is behind the surface.
    a.normal = {0, 0, kFixedOne};
    Install({&miss, &a, &occluder});
    EXPECT_EQ(Trace(), 15 + 768);
    EXPECT_EQ(hitIndex, 1 + kHitUnlit);
    EXPECT_EQ(miss.intersectCalls + occluder.intersectCalls, 0) << "no shadow test for a light behind";

    // Each light counts once.
    Light second = light;
    lights[1] = &second;
    lightCount = 2;
    EXPECT_EQ(Trace(), 30 + 768);
    // The second light adds another ambient 15 and another kHitUnlit to the code.
    EXPECT_EQ(hitIndex, 1 + 2 * kHitUnlit);
}

TEST_F(TraceTest, CachedOccluderIsTriedFirstWhateverItsFlags)
{
    ProbePrimitive cached{&lit, 1}, other{&lit, 2};
    std::vector<int> log;
    a.intersectLog = cached.intersectLog = other.intersectLog = &log;
    cached.castsShadow = 0;
    // castsShadow = 0 would keep this object out of the search, but as the cache it is still
    // asked, and its hit at 2.0 (before the light at 5.0) shadows the point.
    cached.rayDistance = F(2.0);
    other.rayDistance = F(2.0);
    light.lastOccluder = 1;
    Install({&a, &cached, &other});
    EXPECT_EQ(Trace(), 15 + 768);
    EXPECT_EQ(hitIndex, kHitUnlit);
    EXPECT_EQ(log, std::vector<int>{1});
    EXPECT_EQ(light.lastOccluder, 1);

    // Even the shaded object itself, when it is the cached one.
    log.clear();
    cached.rayDistance = -1;
    a.rayDistance = F(0.5);
    // Index 0 is the shaded object itself; its hit at 0.5 shadows it.
    light.lastOccluder = 0;
    EXPECT_EQ(Trace(), 15 + 768);
    EXPECT_EQ(log, std::vector<int>{0});
}

TEST_F(TraceTest, SearchStopsAtTheFirstOccluderAndCachesIt)
{
    ProbePrimitive first{&lit, 0}, nonCaster{&lit, 2}, lower{&lit, 3}, upper{&lit, 4};
    std::vector<int> log;
    for (ProbePrimitive* p : {&first, &a, &nonCaster, &lower, &upper}) p->intersectLog = &log;
    a.id = 1;
    a.rayDistance = F(1.0);  // the shaded object is never searched
    nonCaster.castsShadow = 0;
    nonCaster.rayDistance = F(1.0);
    lower.rayDistance = F(1.0);
    upper.rayDistance = F(3.0);
    Install({&first, &a, &nonCaster, &lower, &upper});
    // The log expected below shows index 4 reached before lower at 3, after the nonCaster and the
    // shaded object are passed over.
    a.primaryDistance = F(1.0);

    EXPECT_EQ(Trace(), 15 + 768);
    EXPECT_EQ(hitIndex, 1 + kHitUnlit);
    EXPECT_EQ(log, (std::vector<int>{0, 4}));
    EXPECT_EQ(light.lastOccluder, 4);

    // The next shadow test for this light asks the new cache first and stops there.
    log.clear();
    EXPECT_EQ(Trace(), 15 + 768);
    EXPECT_EQ(log, std::vector<int>{4});

    // With the cached object out of the way the search skips it and finds the next.
    log.clear();
    upper.rayDistance = -1;
    EXPECT_EQ(Trace(), 15 + 768);
    // The cache (4) misses and is asked first; the search then skips it and stops at 3, which
    // becomes the new cache.
    EXPECT_EQ(log, (std::vector<int>{4, 3}));
    EXPECT_EQ(light.lastOccluder, 3);
}

TEST_F(TraceTest, OnlyOccludersStrictlyBeforeTheLightCount)
{
    ProbePrimitive occluder{&lit, 1};
    Install({&a, &occluder});
    const Fixed dist = F(5.0);
    // A hit counts only when 0 < t < dist: t = dist is the light itself, t = 0 is no hit.
    const struct { Fixed t; bool shadowed; } cases[] = {
        {dist - 1, true}, {dist, false}, {1, true}, {0, false}, {F(-1.0), false}};
    // Found by the search (cache on the shaded object) and by the cache.
    for (int cache : {0, 1}) {
        for (const auto& c : cases) {
            occluder.rayDistance = c.t;
            light.lastOccluder = cache;
            Trace();
            EXPECT_EQ(hitIndex, c.shadowed ? kHitUnlit : 0) << c.t << " cache " << cache;
        }
    }
}

TEST_F(TraceTest, ReceivesShadowZeroSkipsTheShadowTest)
{
    ProbePrimitive occluder{&lit, 1};
    occluder.rayDistance = F(1.0);
    light.lastOccluder = 1;
    a.receivesShadow = 0;
    Install({&a, &occluder});
    // Unshadowed level 188 despite an occluder at 1.0, and the occluder is never queried.
    EXPECT_EQ(Trace(), 188 + 768);
    EXPECT_EQ(hitIndex, 0);
    EXPECT_EQ(occluder.intersectCalls, 0);

    a.normal = {0, 0, kFixedOne};
    Trace();
    EXPECT_EQ(hitIndex, kHitUnlit) << "a light behind still counts";
}

TEST_F(TraceTest, NoLightingGivesAmbientOnlyOnBothSides)
{
    ProbePrimitive occluder{&lit, 1};
    occluder.rayDistance = F(1.0);
    a.noLighting = 1;
    Install({&a, &occluder});
    // Both normal signs give ambient only, with no kHitUnlit even when the light is behind.
    for (Fixed nz : {-65538, 65536}) {
        a.normal = {0, 0, nz};
        EXPECT_EQ(Trace(), 15 + 768) << nz;
        EXPECT_EQ(hitIndex, 0) << nz;
    }
    EXPECT_EQ(occluder.intersectCalls + a.intersectCalls, 0);
}

// A mirror 10.0 ahead facing the camera; what it shows lies behind the camera.
class MirrorTest : public TraceTest {
protected:
    Material mirrorSurface, seenSurface;
    ProbePrimitive other{&lit, 0}, seen{&seenSurface, 1}, mirror{&mirrorSurface, 2};
    Vec3 reflectedDir = {0, 0, 0};

    void SetUp() override
    {
        TraceTest::SetUp();
        mirrorSurface.reflective = 1;
        mirrorSurface.colourBase = 2 * 256;
        seenSurface = lit;
        seenSurface.colourBase = 256;
        mirror.primaryDistance = F(10.0);
        mirror.normal = {0, 0, -kFixedOne};
        // Faces the reflected ray (+z), 2 raw long for the same rounding reason as the base
        // normal.
        seen.normal = {0, 0, 65538};
        seen.receivesShadow = 0;
        seen.rayRule = [this](const Vec3&, const Vec3& dir) {
            reflectedDir = dir;
            return F(4.0);
        };
        // other stays at its default rayDistance of -1, so it neither hits nor shadows.
        light.position = {0, 0, F(11.0)};  // 5.0 from the reflected hit at z = 6.0
        Install({&other, &seen, &mirror});
    }
};

TEST_F(MirrorTest, MirrorThatMissesShowsTheBackgroundLevelOnly)
{
    seen.rayRule = nullptr;
    // A reflected miss gives level 0 and code 2 + 63, one below the 2 + 64 that a reflected hit of
    // index 0 would give.
    EXPECT_EQ(Trace(), 0) << "no colourBase, neither the mirror's nor another";
    EXPECT_EQ(hitIndex, 2 + 63);
    EXPECT_EQ(reflectHitIndex, kHitNone);
    EXPECT_EQ(mirror.intersectCalls, 0) << "the mirror never tests itself";
}

TEST_F(MirrorTest, MirrorReflectingATexturedObjectWritesItsCoordinates)
{
    seenSurface.textured = 1;
    seen.mapU = F(9.25);
    seen.mapV = F(-2.5);
    mirrorSurface.textured = 0;
    EXPECT_EQ(Trace(), 188 + 256);
    // Mirror index 2, plus 64, plus reflected index 1, plus 128 for the textured reflected object.
    EXPECT_EQ(hitIndex, 2 + 64 + 1 + 128);
    EXPECT_EQ(reflectedDir.z, -kFixedOne);
    EXPECT_EQ(seen.mapCalls, 1);
    EXPECT_EQ(seen.lastMapGrid, kGrid);
    // Origin at the mirror (z = 10) plus 4.0 along -z gives z = 6.0.
    EXPECT_EQ(seen.lastMapPoint.z, F(6.0)) << "the reflected hit point";
    EXPECT_EQ(uGrid[kGrid], F(9.25));
    EXPECT_EQ(vGrid[kGrid], F(-2.5));
    EXPECT_EQ(mirror.mapCalls, 0);
}

TEST_F(MirrorTest, ReflectedObjectIsLitEvenWithNoLighting)
{
    seen.noLighting = 1;
    // noLighting on the reflected object is not applied: still the full 188.
    EXPECT_EQ(Trace(), 188 + 256);
    EXPECT_EQ(hitIndex, 2 + 64 + 1);
}

TEST_F(MirrorTest, ShadowOnTheReflectedObjectCountsInTheCode)
{
    seen.receivesShadow = 1;
    // Only the shadow ray from z = 6 toward the light at z = 11 points along +z, so only it is
    // blocked.
    other.rayRule = [](const Vec3&, const Vec3& dir) { return dir.z > 0 ? F(1.0) : -1; };
    light.lastOccluder = 0;
    EXPECT_EQ(Trace(), 15 + 256);
    EXPECT_EQ(hitIndex, 2 + 64 + 1 + kHitUnlit);
}

TEST_F(MirrorTest, ReflectionDirectionKeepsTheRoundingOfEachStep)
{
    // A mirror tilted 45 degrees sends the ray up; the rounded products
    // leave -2 raw along z rather than 0.
    mirror.normal = {0, 46341, -46341};
    Trace();
    EXPECT_EQ(reflectedDir.x, 0);
    EXPECT_EQ(reflectedDir.y, 65536);
    EXPECT_EQ(reflectedDir.z, -2);
}

TEST_F(MirrorTest, LightThroughAMirrorIsFoggedOnBothLegs)
{
    fogStart = F(10.0);
    farDistance = F(17.0);
    fogScale = FixRecip(F(7.0));
    mirror.primaryDistance = F(13.5);
    seen.rayRule = [](const Vec3&, const Vec3&) { return F(12.0); };
    light.position = {0, 0, F(6.5)};  // reflected hit at z = 1.5
    // Reflected leg alone would leave 134, the primary leg alone 94.
    EXPECT_EQ(Trace(), 67 + 256);
    EXPECT_EQ(hitIndex, 2 + 64 + 1);
}

TEST_F(MirrorTest, BeyondFarDistanceTheReflectedRayMisses)
{
    farDistance = F(20.0);
    // One raw past farDistance is rejected just as a primary hit would be, giving the same code as
    // a mirror that misses.
    seen.rayRule = [](const Vec3&, const Vec3&) { return F(20.0) + 1; };
    EXPECT_EQ(Trace(), 0);
    EXPECT_EQ(hitIndex, 2 + 63);
}

TEST_F(TraceTest, ShadeValuesStayInsideTheShadeTable)
{
    // A very bright point on the last shade-table row would index past the
    // table's end; it is held at the last entry instead.
    lit.colourBase = 255 * 256;
    lit.ambient = F(400.0);
    // Facing away from the light, so only the large ambient counts; colourBase 255 * 256 plus that
    // level would run past the table's last entry.
    a.normal = {0, 0, kFixedOne};
    Install({&a});
    EXPECT_EQ(Trace(), kMaxShade);
    EXPECT_EQ(hitIndex, kHitUnlit);
}

TEST_F(TraceTest, CachedOccluderBeyondTheInstalledObjectsIsNotRead)
{
    // Index 9 is at or beyond objectCount (1), so the cache is ignored: the point stays lit at
    // 188, and the cache is left unchanged rather than reset.
    light.lastOccluder = 9;
    objects[9] = nullptr;  // stale entry of a larger scene
    Install({&a});
    EXPECT_EQ(Trace(), 188 + 768);
    EXPECT_EQ(light.lastOccluder, 9);
}

} // namespace
