// Test support for the renderer: a probe object whose answers the test sets
// and which records what the renderer asked it, and a fixture that owns the
// grids, frame buffer, shade table and texture the renderer writes and reads.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <vector>

#include "primitives/primitive.h"
#include "render/ray_table.h"
#include "render/render_buffers.h"
#include "render/renderer.h"

// Answers distance queries from fixed values or from rules, and counts calls.
class ProbePrimitive : public Primitive {
public:
    explicit ProbePrimitive(Material* surface, int probeId = 0) : id(probeId) { material = surface; }

    int id;
    Fixed primaryDistance = -1;                              // IntersectPrimary unless primaryRule is set
    Fixed rayDistance = -1;                                  // Intersect unless rayRule is set
    std::function<Fixed(const Vec3& dir)> primaryRule;
    std::function<Fixed(const Vec3& origin, const Vec3& dir)> rayRule;
    Vec3 normal = {0, 0, -kFixedOne};
    Fixed mapU = 0, mapV = 0;                                // written by MapTexture
    std::vector<int>* intersectLog = nullptr;                // ids of Intersect calls, in order

    int primaryCalls = 0, intersectCalls = 0, normalCalls = 0, mapCalls = 0, prepareCalls = 0;
    int lastMapGrid = -1;
    Vec3 lastMapPoint = {0, 0, 0};
    const Vec3* lastPrepareCamera = nullptr;

    Fixed Intersect(const Vec3* origin, const Vec3* dir) override
    {
        ++intersectCalls;
        if (intersectLog) intersectLog->push_back(id);
        return rayRule ? rayRule(*origin, *dir) : rayDistance;
    }
    Fixed IntersectPrimary(const Vec3* dir) override
    {
        ++primaryCalls;
        return primaryRule ? primaryRule(*dir) : primaryDistance;
    }
    int TouchesPlane(const Vec3*, Fixed) override { return 1; }
    void NormalAt(Vec3* out, const Vec3*) override
    {
        ++normalCalls;
        *out = normal;
    }
    void MapTexture(int gridIndex, const Vec3* point) override
    {
        ++mapCalls;
        lastMapGrid = gridIndex;
        lastMapPoint = *point;
        uGrid[gridIndex] = mapU;
        vGrid[gridIndex] = mapV;
    }
    void PrepareFrame(const Vec3* camera) override
    {
        ++prepareCalls;
        lastPrepareCamera = camera;
    }
    void SetSize(Fixed) override {}
};

// Installs zero-filled grids, a frame buffer, an identity shade table (a
// pixel shows its own shade-table index) and a texture whose texel (c, r)
// holds TexelAt(c, r); starts every test from the same render state.
class RenderFixture : public ::testing::Test {
protected:
    static int TexelAt(int column, int row) { return 3 * row + column; }

    std::vector<uint16_t> shadeTable = std::vector<uint16_t>(65536);
    std::vector<uint8_t> texture = std::vector<uint8_t>(64 * 64);
    std::span<uint16_t> frame;  // framebuffer

    void SetUp() override
    {
        for (int i = 0; i < 65536; ++i) shadeTable[i] = static_cast<uint16_t>(i);
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < 64; ++c) texture[r * 64 + c] = static_cast<uint8_t>(TexelAt(c, r));
        AttachRenderBuffers(RenderBuffers::kAll);
        frame = {framebuffer, static_cast<size_t>(kFramePixels)};
        activeShadeTable = shadeTable.data();
        activeTexture = texture.data();
        objectCount = 0;
        lightCount = 0;
        cameraPos = {0, 0, 0};
        backgroundShade = 0;
        farDistance = 100 * kFixedOne;
        fogStart = 100 * kFixedOne;  // no fog unless a test sets it
        fogScale = 0;
        fadeLevel = 0;
        fadeStep = 0;
        frameStamp = 0;
        rayTable = nullptr;
        rayTileRanges = nullptr;
    }

    void TearDown() override
    {
        framebuffer = nullptr;
        uGrid = vGrid = nullptr;
        shadeGrid = hitGrid = nullptr;
        stampGrid = nullptr;
        activeShadeTable = nullptr;
        activeTexture = nullptr;
        objectCount = 0;
        lightCount = 0;
        rayTable = nullptr;
        rayTileRanges = nullptr;
    }

    void Install(std::initializer_list<Primitive*> list)
    {
        objectCount = 0;
        for (Primitive* p : list) objects[objectCount++] = p;
    }

    void InstallLight(Light* light)
    {
        lights[0] = light;
        lightCount = 1;
    }
};
