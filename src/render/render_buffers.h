// The frame buffer and the five grids of the render state live in blocks
// that this file owns; the shell, the benchmarks and the tests all point the
// globals at them through these two calls.
#pragma once

// Which globals to set up. The entry function owns the frame buffer and the
// texture-coordinate grids, the driver the shade, hit and stamp grids.
enum class RenderBuffers {
    kFrame,  // framebuffer, uGrid, vGrid
    kTrace,  // shadeGrid, hitGrid, stampGrid
    kAll,    // all six: for rendering without the shell
};

// Points the set's globals at their blocks and fills the blocks with zeros,
// so nothing is ever read uninitialised. A block is allocated on its first
// use and kept, so a second run in the same process reuses it.
void AttachRenderBuffers(RenderBuffers set);

// The driver's end of a run: the shade and stamp grids are freed and their
// globals are null; the hit grid is kept for a later run.
void ReleaseTraceGrids();
