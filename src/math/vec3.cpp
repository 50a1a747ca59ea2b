/*
 * Builds the cross product in a temporary, so out may alias either operand.
 */
#include "math/vec3.h"

void VecCross(Vec3& out, const Vec3& a, const Vec3& b)
{
    const Vec3 r = {FixMul(a.y, b.z) - FixMul(a.z, b.y),
                    FixMul(a.z, b.x) - FixMul(a.x, b.z),
                    FixMul(a.x, b.y) - FixMul(a.y, b.x)};
    out = r;
}
