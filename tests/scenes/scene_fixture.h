// Shared set-up for the scene tests: the projection computed once, the
// frame buffer and grids allocated as the shell would, and a patterned
// texture and shade table in slot 0 so that frames can be rendered.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "math/vec3.h"

class SceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    // Every test starts unfaded, whatever an earlier test left.
    void SetUp() override;
};

// FNV-1a, 64 bits, over the frame buffer's bytes.
uint64_t FrameHash();

inline bool operator==(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
