#include "math/vec3.h"

void VecCross(Vec3& out, const Vec3& a, const Vec3& b)
{
    const Vec3 r = {FixMul(a.y, b.z) - FixMul(a.z, b.y),
                    FixMul(a.z, b.x) - FixMul(a.x, b.z),
                    FixMul(a.x, b.y) - FixMul(a.y, b.x)};
    out = r;
}

Fixed VecNormalize(Vec3& v)
{
    const Fixed length = FixSqrt(FixSquare(v.x) + FixSquare(v.y) + FixSquare(v.z));
    const Fixed inverse = FixRecip(length);
    v.x = FixMul(v.x, inverse);
    v.y = FixMul(v.y, inverse);
    v.z = FixMul(v.z, inverse);
    return length;
}
