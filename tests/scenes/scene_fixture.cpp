/*
 * Sets up the shared render state once per test process and resets the fade before every test.
 * Each scene test then renders into the common frame buffer, and FrameHash reduces that buffer to
 * one number.
 */
#include "scene_fixture.h"

#include <vector>

#include "render/camera.h"
#include "render/render_buffers.h"
#include "state/render_state.h"

void SceneTest::SetUpTestSuite()
{
    // Every suite that aliases SceneTest calls SetUpTestSuite, so the flag keeps the buffers and
    // projection from being set up more than once in the process.
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    // A patterned texture and shade table, so that different pictures hash differently.
    static std::vector<uint8_t> texture(64 * 64);
    // Both tables are static because slot 0 keeps pointers into them after this function returns.
    static std::vector<uint16_t> shadeTable(65536);
    for (size_t i = 0; i < texture.size(); ++i)
        texture[i] = static_cast<uint8_t>((i * 37) >> 3);
    for (size_t i = 0; i < shadeTable.size(); ++i)
        shadeTable[i] = static_cast<uint16_t>(i * 40503u);
    AttachRenderBuffers(RenderBuffers::kAll);
    // A slot is filled only while it is empty, so a texture or shade table already installed is
    // kept.
    if (textureMaps[0] == nullptr)
        textureMaps[0] = texture.data();
    if (shadeTables[0] == nullptr)
        shadeTables[0] = shadeTable.data();
    SetupProjection();
}

void SceneTest::SetUp()
{
    fadeLevel = 0;
    fadeStep = 0;
}

uint64_t FrameHash()
{
    // The FNV-1a 64-bit offset basis; the multiplier below is the matching FNV prime.
    uint64_t hash = 14695981039346656037ull;
    // Low byte first, whatever the host's byte order.
    for (int i = 0; i < kFramePixels; ++i) {
        for (int byte : {framebuffer[i] & 0xFF, framebuffer[i] >> 8}) {
            // FNV-1a order: xor the byte in first, then multiply.
            hash ^= static_cast<uint64_t>(byte);
            hash *= 1099511628211ull;
        }
    }
    return hash;
}
