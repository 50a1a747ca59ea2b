// The render state: one process-wide set of plain globals through which the
// shell, the scenes, the primitives and the renderer talk. One thread only.
// Each entry says who writes it; "Start" means a scene's Start.
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/vec3.h"

class Primitive;
struct Light;
struct RayRange;

// Grid geometry: a 320 x 180 frame, traced at the 321 x 181 pixel corners.
constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 180;
constexpr int kFramePixels = kFrameWidth * kFrameHeight;  // 57600
constexpr int kGridWidth = 321;
constexpr int kGridHeight = 181;
constexpr int kGridPoints = kGridWidth * kGridHeight;     // 58101
constexpr int kBlockSize = 4;
constexpr int kBlocksAcross = 80;
constexpr int kBlocksDown = 45;
constexpr int kMaxObjects = 16;
constexpr int kMaxLights = 16;

// Where a scene's camera stands and looks: what its ray table was built
// from, so that a renderer of another size can build rays for the same view.
struct CameraView {
    Vec3 position = {0, 0, 0};
    Vec3 target = {0, 0, 0};
    int rollAngle = 0;
};

// Scene description.
extern Primitive* objects[kMaxObjects];  // Start; entries >= objectCount are stale and never read
extern int objectCount;                  // Start
extern Light* lights[kMaxLights];        // Start
extern int lightCount;                   // Start
extern Vec3 cameraPos;                   // scene constructors and Start
extern Vec3 cameraTarget;                // scene constructors only; read by BuildRayTable
extern const Vec3* rayTable;             // Start: the active scene's 58101 primary directions
extern const RayRange* rayTileRanges;    // Start, with rayTable (UseRayTable): its culling tiles' ranges
extern CameraView activeView;            // Start, with rayTable (UseRayTable): the camera it was built for
extern int backgroundShade;              // Start (always 0)
extern Fixed farDistance;                // Start; -1 raw until the first Start
extern Fixed fogStart;                   // Start; -1 raw until the first Start
extern Fixed fogScale;                   // Start: FixRecip(farDistance - fogStart)
extern const uint8_t* activeTexture;     // Start: 64 x 64 palette indices
extern const uint16_t* activeShadeTable; // Start: 65536 RGB565 entries
extern int sceneClock;                   // Start, then each Frame; 1/1024 turns
extern Fixed sceneShift;                 // Start and Frame; travel along z
extern Fixed texRotCos;                  // Frame of the scenes with turning floors
extern Fixed texRotSin;

// Projection and camera basis.
extern float fovDegrees;                 // constant 30.0: half the horizontal field of view
extern Fixed tanHalfFov;                 // SetupProjection
extern Fixed viewHalfHeight;             // SetupProjection
extern Fixed pixelStepX;                 // SetupProjection
extern Fixed pixelStepY;                 // SetupProjection
extern Vec3 cameraForward, cameraRight, cameraUp; // BuildRayTable (its scratch)
extern Vec3 viewOrigin, colStep, rowStep;          // BuildRayTable (its scratch)

// Frame control.
extern int32_t frameStamp;               // BeginFrame: +1 per frame, never reset
extern int fadeLevel;                    // driver, BeginFrame: subtracted from every light level
extern int fadeStep;                     // driver, BeginFrame
extern int minBlockLevel;                // constant 1

// What the last RenderFrame did, for the benchmark report. Reset by
// BeginFrame, counted by RenderFrame and SubdivideBlock.
struct FrameWork {
    int coarseTraces = 0;    // grid points traced in the coarse pass
    int midpointTraces = 0;  // midpoints traced for split blocks
    int blocksWhole = 0;     // 4 x 4 blocks filled from their corners alone
    int blocksSplit = 0;     // 4 x 4 blocks split into 2 x 2 blocks
};
extern FrameWork frameWork;

// Shading scratch and results of the last trace.
extern Vec3 hitPoint;
extern Vec3 hitNormal;
extern Vec3 lightVec;
extern Vec3 lightDir;
extern Vec3 reversedDir;
extern int shadeFlags;
extern int hitIndex;                     // hit code of the last TracePrimary
extern int reflectHitIndex;              // object hit by the last reflected ray, -1 for none

// Asset tables: loaders and shade-table builders.
extern uint8_t* textureMaps[8];
extern uint16_t* shadeTables[8];

// Buffers and grids, owned by the shell (entry function and driver) and
// pointed at their blocks by AttachRenderBuffers (render/render_buffers.h).
extern uint16_t* framebuffer;            // 320 x 180 RGB565, written by the fillers
extern Fixed* uGrid;                     // texture u per grid point, written by MapTexture
extern Fixed* vGrid;                     // texture v per grid point
extern int32_t* shadeGrid;               // shade value per grid point
extern int32_t* hitGrid;                 // hit code per grid point
extern uint8_t* stampGrid;               // low byte of frameStamp when last traced
