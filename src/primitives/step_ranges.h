// Integer bounds on the fixed-point steps of a query over a range of ray
// directions, for the primary culling bounds beside each query. A step's
// range is its exact value as a true integer, before any wrap; a bound is
// used only after checking that the step cannot have wrapped.
#pragma once

#include <algorithm>
#include <cstdint>

#include "math/fixed.h"
#include "math/vec3.h"
#include "state/ray_range.h"

struct StepRange {
    int64_t lo;
    int64_t hi;
};

constexpr int64_t kStepInt32Min = INT32_MIN;
constexpr int64_t kStepInt32Max = INT32_MAX;
constexpr int64_t kSqrtBound = int64_t{1} << 24;  // FixSqrt of any x >= 0 is below this

inline bool FitsFixed(const StepRange& r) { return r.lo >= kStepInt32Min && r.hi <= kStepInt32Max; }

inline StepRange AddRanges(const StepRange& a, const StepRange& b) { return {a.lo + b.lo, a.hi + b.hi}; }

inline StepRange ComponentRange(const RayRange& r, int axis) { return {r.lo[axis], r.hi[axis]}; }

// FixMul(k, d) for d in r: the product is monotone in d and FixMul floors it.
inline StepRange MulRange(Fixed k, const StepRange& r)
{
    const int64_t a = int64_t{k} * r.lo;
    const int64_t b = int64_t{k} * r.hi;
    return {std::min(a, b) >> 16, std::max(a, b) >> 16};
}

// FixSquare(d) for d in r, r within int32.
inline StepRange SquareRange(const StepRange& r)
{
    const int64_t a = r.lo * r.lo;
    const int64_t b = r.hi * r.hi;
    const int64_t low = r.lo <= 0 && r.hi >= 0 ? 0 : std::min(a, b);
    return {low >> 16, std::max(a, b) >> 16};
}

// VecDot(o, d) without the skipped axis (-1: none) for d in r. Wrapping
// sums equal the true sum when every term and the total fit.
template <int kSkipAxis>
inline bool DotRange(const Vec3& o, const RayRange& r, StepRange& out)
{
    const StepRange x = kSkipAxis == 0 ? StepRange{0, 0} : MulRange(o.x, ComponentRange(r, 0));
    const StepRange y = kSkipAxis == 1 ? StepRange{0, 0} : MulRange(o.y, ComponentRange(r, 1));
    const StepRange z = kSkipAxis == 2 ? StepRange{0, 0} : MulRange(o.z, ComponentRange(r, 2));
    out = AddRanges(AddRanges(x, y), z);
    return FitsFixed(x) && FitsFixed(y) && FitsFixed(z) && FitsFixed(out);
}
