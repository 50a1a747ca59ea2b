#include "render/primary_culling.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "primitives/direct_calls.h"

CullCandidates primaryCandidates[kCullTiles];

namespace {

RayRange tileRanges[kCullTiles];
const Vec3* rangesTable = nullptr;

// Exact bounds on a step's value as a true integer, before any wrap. A bound
// is used only after checking that the step cannot have wrapped.
struct Range {
    int64_t lo;
    int64_t hi;
};

constexpr int64_t kInt32Min = INT32_MIN;
constexpr int64_t kInt32Max = INT32_MAX;
constexpr int64_t kSqrtBound = int64_t{1} << 24;     // FixSqrt of any x >= 0 is below this
constexpr int64_t kPlanarQuotientLimit = int64_t{1} << 23;  // larger quotients wrap in << 8

inline bool Fits(const Range& r) { return r.lo >= kInt32Min && r.hi <= kInt32Max; }

inline Range Add(const Range& a, const Range& b) { return {a.lo + b.lo, a.hi + b.hi}; }

inline Range Component(const RayRange& r, int axis) { return {r.lo[axis], r.hi[axis]}; }

inline Fixed Component(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// FixMul(k, d) for d in r: the product is monotone in d and FixMul floors it.
inline Range MulRange(Fixed k, const Range& r)
{
    const int64_t a = int64_t{k} * r.lo;
    const int64_t b = int64_t{k} * r.hi;
    return {std::min(a, b) >> 16, std::max(a, b) >> 16};
}

// FixSquare(d) for d in r, r within int32.
inline Range SquareRange(const Range& r)
{
    const int64_t a = r.lo * r.lo;
    const int64_t b = r.hi * r.hi;
    const int64_t low = r.lo <= 0 && r.hi >= 0 ? 0 : std::min(a, b);
    return {low >> 16, std::max(a, b) >> 16};
}

// VecDot(o, d) without the skipped axis (-1: none) for d in r. Wrapping
// sums equal the true sum when every term and the total fit.
template <int kSkipAxis>
inline bool DotRange(const Vec3& o, const RayRange& r, Range& out)
{
    const Range x = kSkipAxis == 0 ? Range{0, 0} : MulRange(o.x, Component(r, 0));
    const Range y = kSkipAxis == 1 ? Range{0, 0} : MulRange(o.y, Component(r, 1));
    const Range z = kSkipAxis == 2 ? Range{0, 0} : MulRange(o.z, Component(r, 2));
    out = Add(Add(x, y), z);
    return Fits(x) && Fits(y) && Fits(z) && Fits(out);
}

// Near root -(b + sqrt(b^2 - c)) of the sphere seen from outside.
inline bool SphereMayHit(const Sphere& s, const RayRange& r)
{
    Range b;
    if (!DotRange<-1>(s.cameraOffset, r, b)) return true;
    // b >= 0: the root is -(b + root) <= 0, the sum cannot wrap.
    if (b.lo >= 0 && b.hi + kSqrtBound <= kInt32Max) return false;
    const Range square = SquareRange(b);
    if (!Fits(square)) return true;
    const Range disc = {square.lo - s.cameraConstant, square.hi - s.cameraConstant};
    return !(Fits(disc) && disc.hi < 0);
}

// Near root FixDiv(-(b + root), 2a) of a cylinder seen from outside, b the
// doubled across-axis dot product, a = 1 - d.a^2, disc = b^2 - 4 FixMul(a, q).
template <int kAxis, typename Cylinder>
inline bool CylinderMayHit(const Cylinder& c, const RayRange& r)
{
    constexpr int axis = kAxis;
    // Only the cancelled form of B is bounded; a tilted axis is never culled.
    if (c.cameraAxial != Component(c.cameraOffset, axis)) return true;
    Range halfB;
    if (!DotRange<kAxis>(c.cameraOffset, r, halfB)) return true;
    const Range b = {halfB.lo * 2, halfB.hi * 2};
    if (!Fits(b)) return true;
    // b >= 1: a negative numerator always gives FixDiv a negative result.
    if (b.lo >= 1 && b.hi + kSqrtBound <= kInt32Max) return false;
    const Range axial = SquareRange(Component(r, axis));
    if (!Fits(axial)) return true;
    const Range a = {kFixedOne - axial.hi, kFixedOne - axial.lo};
    const Range aq = MulRange(c.cameraConstant, a);
    const Range aq4 = {aq.lo * 4, aq.hi * 4};
    const Range square = SquareRange(b);
    if (!Fits(aq) || !Fits(aq4) || !Fits(square)) return true;
    const Range disc = {square.lo - aq4.hi, square.hi - aq4.lo};
    return !(Fits(disc) && disc.hi < 0);
}

// PlaneDistance(term, d.y) = (term / d.y) << 8 is at most 0 when d.y points
// away from the plane and the quotient is too small to wrap in the shift;
// d.y == 0 gives -1. Every planar class then returns t or -1, both below 1.
inline bool PlanarMayHit(Fixed term, const RayRange& r)
{
    if (term == 0) return false;
    if (term > 0) {
        if (r.hi[1] > 0) return true;
        return int64_t{term} > kPlanarQuotientLimit * std::max<int64_t>(1, -int64_t{r.hi[1]});
    }
    if (r.lo[1] < 0) return true;
    return -int64_t{term} > kPlanarQuotientLimit * std::max<int64_t>(1, r.lo[1]);
}

void MeasureTileRanges(const Vec3* rays)
{
    // Tile by tile, so that the six bounds stay in registers.
    for (int ty = 0; ty < kCullTilesDown; ++ty) {
        const int y0 = ty << kCullTileShiftY;
        const int y1 = std::min(kGridHeight, y0 + (1 << kCullTileShiftY));
        for (int tx = 0; tx < kCullTilesAcross; ++tx) {
            const int x0 = tx << kCullTileShiftX;
            const int x1 = std::min(kGridWidth, x0 + (1 << kCullTileShiftX));
            Fixed loX = INT32_MAX, loY = INT32_MAX, loZ = INT32_MAX;
            Fixed hiX = INT32_MIN, hiY = INT32_MIN, hiZ = INT32_MIN;
            for (int y = y0; y < y1; ++y) {
                const Vec3* row = rays + kGridWidth * y;
                for (int x = x0; x < x1; ++x) {
                    const Vec3& d = row[x];
                    loX = std::min(loX, d.x);
                    hiX = std::max(hiX, d.x);
                    loY = std::min(loY, d.y);
                    hiY = std::max(hiY, d.y);
                    loZ = std::min(loZ, d.z);
                    hiZ = std::max(hiZ, d.z);
                }
            }
            tileRanges[ty * kCullTilesAcross + tx] = {{loX, loY, loZ}, {hiX, hiY, hiZ}};
        }
    }
}

} // namespace

namespace {

// Calls with(test) where test(range) is the object's own culling test, or
// with(nullptr) for a class that is never culled.
template <typename With>
inline void WithCullingTest(const Primitive& obj, With&& with)
{
    switch (obj.kind) {
    case ShapeKind::kSphere: {
        const auto& s = static_cast<const Sphere&>(obj);
        return with([&s](const RayRange& r) { return SphereMayHit(s, r); });
    }
    case ShapeKind::kCylinderY: {
        const auto& c = static_cast<const CylinderY&>(obj);
        return with([&c](const RayRange& r) { return CylinderMayHit<1>(c, r); });
    }
    case ShapeKind::kColumnY: {
        const auto& c = static_cast<const ColumnY&>(obj);
        return with([&c](const RayRange& r) { return CylinderMayHit<1>(c, r); });
    }
    case ShapeKind::kCylinderX: {
        const auto& c = static_cast<const CylinderX&>(obj);
        return with([&c](const RayRange& r) { return CylinderMayHit<0>(c, r); });
    }
    case ShapeKind::kCylinderZ: {
        const auto& c = static_cast<const CylinderZ&>(obj);
        return with([&c](const RayRange& r) { return CylinderMayHit<2>(c, r); });
    }
    case ShapeKind::kPlane:
    case ShapeKind::kSquare:
    case ShapeKind::kDisc: {
        const Fixed term = obj.kind == ShapeKind::kPlane    ? static_cast<const Plane&>(obj).cameraTerm
                           : obj.kind == ShapeKind::kSquare ? static_cast<const Square&>(obj).cameraTerm
                                                            : static_cast<const Disc&>(obj).cameraTerm;
        return with([term](const RayRange& r) { return PlanarMayHit(term, r); });
    }
    default:
        // Insides, tubes and other classes are never culled.
        return with(nullptr);
    }
}

} // namespace

bool PrimaryMayHit(const Primitive& obj, const RayRange& range)
{
    bool mayHit = true;
    WithCullingTest(obj, [&](auto test) {
        if constexpr (!std::is_null_pointer_v<decltype(test)>) mayHit = test(range);
    });
    return mayHit;
}

void ForgetRayTileRanges() { rangesTable = nullptr; }

void PreparePrimaryCulling()
{
    if (rayTable != rangesTable) {
        MeasureTileRanges(rayTable);
        rangesTable = rayTable;
    }
    for (CullCandidates& list : primaryCandidates) list.count = 0;
    // Object by object, last first, so that every list stays descending.
    for (int i = objectCount - 1; i >= 0; --i) {
        const auto index = static_cast<uint8_t>(i);
        WithCullingTest(*objects[i], [index](auto test) {
            for (int tile = 0; tile < kCullTiles; ++tile) {
                CullCandidates& list = primaryCandidates[tile];
                if constexpr (std::is_null_pointer_v<decltype(test)>) {
                    list.index[list.count++] = index;
                } else if (test(tileRanges[tile])) {
                    list.index[list.count++] = index;
                }
            }
        });
    }
}
