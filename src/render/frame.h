// Frame rendering: trace the coarse grid (every fourth corner), then visit
// the 80 x 45 blocks from the bottom-right; blocks whose corners disagree are
// split and their midpoints traced, the rest are filled by interpolation.
#pragma once

// Lets every object prepare its camera terms (last first), steps the fade and
// advances frameStamp. Once per frame, after the scene's motion.
void BeginFrame();

// Writes every pixel of framebuffer, and shadeGrid/hitGrid/stampGrid for
// every point it traces.
void RenderFrame();

// Block (bx, by) of size 2^level: filled when its corners' hit codes agree or
// the level is minBlockLevel or below, otherwise split into four quarters
// after tracing the five midpoints not yet traced in this frame.
void SubdivideBlock(unsigned level, int size, int bx, int by);
