// The ray-tracing renderer. src/render owns the render state (the globals
// through which scenes, primitives and the shell talk to the renderer), the
// projection and primary-ray tables, the shading of primary and reflected
// rays, frame rendering with adaptive subdivision of 4 x 4 blocks, and the
// integer block fillers that turn traced corners into RGB565 pixels through
// the active shade table.
#pragma once

#include "render/camera.h"
#include "render/fill.h"
#include "render/frame.h"
#include "state/render_state.h"
#include "render/trace.h"
