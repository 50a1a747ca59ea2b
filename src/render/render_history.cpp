/*
 * Snapshots the five grids and the scalar render state into owned arrays, and copies them back.
 * Capture and Restore handle the same fields in the same order, so a variable added to one must be
 * added to the other.
 */
#include "render/render_history.h"

#include <algorithm>

#include "state/render_state.h"

RenderHistory::RenderHistory()
    : u(new Fixed[kGridPoints]), v(new Fixed[kGridPoints]),
      shade(new int32_t[kGridPoints]),
      hit(new int32_t[kGridPoints]),
      stamp(new uint8_t[kGridPoints])
{
}

void RenderHistory::Capture()
{
    std::copy_n(uGrid, kGridPoints, u.get());
    std::copy_n(vGrid, kGridPoints, v.get());
    std::copy_n(shadeGrid, kGridPoints, shade.get());
    std::copy_n(hitGrid, kGridPoints, hit.get());
    std::copy_n(stampGrid, kGridPoints, stamp.get());
    // ::frameStamp is the global; the plain name is this object's member of the same name.
    frameStamp = ::frameStamp;
    sceneClock = ::sceneClock;
    sceneShift = ::sceneShift;
    texRotCos = ::texRotCos;
    texRotSin = ::texRotSin;
    fadeLevel = ::fadeLevel;
    hitPoint = ::hitPoint;
    hitNormal = ::hitNormal;
    lightVec = ::lightVec;
    lightDir = ::lightDir;
    reversedDir = ::reversedDir;
    shadeFlags = ::shadeFlags;
    hitIndex = ::hitIndex;
    reflectHitIndex = ::reflectHitIndex;
}

void RenderHistory::Restore() const
{
    // Restore writes into the attached grids, so after ReleaseTraceGrids has nulled shadeGrid and
    // stampGrid they must be attached again first.
    std::copy_n(u.get(), kGridPoints, uGrid);
    std::copy_n(v.get(), kGridPoints, vGrid);
    std::copy_n(shade.get(), kGridPoints, shadeGrid);
    std::copy_n(hit.get(), kGridPoints, hitGrid);
    std::copy_n(stamp.get(), kGridPoints, stampGrid);
    ::frameStamp = frameStamp;
    ::sceneClock = sceneClock;
    ::sceneShift = sceneShift;
    ::texRotCos = texRotCos;
    ::texRotSin = texRotSin;
    ::fadeLevel = fadeLevel;
    ::hitPoint = hitPoint;
    ::hitNormal = hitNormal;
    ::lightVec = lightVec;
    ::lightDir = lightDir;
    ::reversedDir = reversedDir;
    ::shadeFlags = shadeFlags;
    ::hitIndex = hitIndex;
    ::reflectHitIndex = reflectHitIndex;
}
