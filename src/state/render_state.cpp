/*
 * Defines the process-wide render globals with their starting values. The buffers, grids and asset
 * tables start null until their owners point them at memory.
 */
#include "state/render_state.h"

Primitive* objects[kMaxObjects] = {};
int objectCount = 0;
Light* lights[kMaxLights] = {};
int lightCount = 0;
Vec3 cameraPos = {0, 0, 0};
Vec3 cameraTarget = {0, 0, 0};
const Vec3* rayTable = nullptr;
const RayRange* rayTileRanges = nullptr;
CameraView activeView;
int backgroundShade = 0;
// A raw -1 marks the fog as not yet set; the first InstallScene overwrites both values.
Fixed farDistance = -1;
Fixed fogStart = -1;
Fixed fogScale = 0;
const uint8_t* activeTexture = nullptr;
const uint16_t* activeShadeTable = nullptr;
int sceneClock = 0;
Fixed sceneShift = 0;
Fixed texRotCos = 0;
Fixed texRotSin = 0;

// This is half the horizontal field, so the view spans 60 degrees across.
float fovDegrees = 30.0f;
Fixed tanHalfFov = 0;
Fixed viewHalfHeight = 0;
Fixed pixelStepX = 0;
Fixed pixelStepY = 0;
Vec3 cameraForward = {0, 0, 0};
Vec3 cameraRight = {0, 0, 0};
Vec3 cameraUp = {0, 0, 0};
Vec3 viewOrigin = {0, 0, 0};
Vec3 colStep = {0, 0, 0};
Vec3 rowStep = {0, 0, 0};

// Only its low byte is stored in stampGrid, so those stored stamps repeat every 256 frames.
int32_t frameStamp = 0;
int fadeLevel = 0;
int fadeStep = 0;
int minBlockLevel = 1;
FrameWork frameWork;

Vec3 hitPoint = {0, 0, 0};
Vec3 hitNormal = {0, 0, 0};
Vec3 lightVec = {0, 0, 0};
Vec3 lightDir = {0, 0, 0};
Vec3 reversedDir = {0, 0, 0};
int shadeFlags = 0;
int hitIndex = 0;
int reflectHitIndex = 0;

uint8_t* textureMaps[8] = {};
uint16_t* shadeTables[8] = {};

uint16_t* framebuffer = nullptr;
Fixed* uGrid = nullptr;
Fixed* vGrid = nullptr;
int32_t* shadeGrid = nullptr;
int32_t* hitGrid = nullptr;
uint8_t* stampGrid = nullptr;
