#include "math/trig.h"
#include "scenes/scene.h"

void RotateAboutY(Vec3& out, const Vec3& base, int angle)
{
    if (angle == 0) {
        out = base;
        return;
    }
    const Fixed c = FixCos(angle);
    const Fixed s = FixSin(angle);
    // Built in a temporary so out may alias base.
    const Vec3 r = {FixMul(c, base.x) + FixMul(s, base.z), base.y, FixMul(c, base.z) - FixMul(s, base.x)};
    out = r;
}
