// Decimal scene constants written as they read ("1.4", "-2.3") and turned
// into 16.16 at compile time, truncating toward zero like a float-to-int
// conversion: 1.4 is 91750, -1.35 is -88473, 0.3 is 19660.
#pragma once

#include "math/fixed.h"

consteval Fixed FixLiteral(double value)
{
    return static_cast<Fixed>(value * 65536.0);
}
