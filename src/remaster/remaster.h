// The remaster: the exact scenes traced again at any size, on every core,
// beside the exact mode and without touching it. src/remaster owns the sizes
// it takes (remaster_size.h), its view and rays (remaster_view.h), its
// per-thread tracing (remaster_trace.h, frame_objects.h), its tiles and fills
// (tile_render.h), the renderer that puts them together over a thread pool
// (remaster_renderer.h, thread_pool.h), and its own copies of the scenes
// (remaster_scenes.h). The app calls the renderer and the scene copies;
// nothing below the app calls this folder.
#pragma once

#include "remaster/remaster_renderer.h"
#include "remaster/remaster_scenes.h"
#include "remaster/remaster_view.h"
#include "remaster/thread_pool.h"
