// Ray queries of every primitive class on random unit directions, called
// through the interface as the tracer's shadow and mirror rays are; primary
// queries from a camera outside the shape, general ones from that camera.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "math/vec3.h"
#include "primitives/primitives.h"
#include "state/render_state.h"

namespace {

constexpr int kRays = 4096;
constexpr Vec3 kCamera = {6554, 65536, -131072};  // (0.1, 1.0, -2.0)

// Unit directions mostly ahead (+z), spread wide enough that about half miss.
const std::vector<Vec3>& Directions()
{
    static const std::vector<Vec3> directions = [] {
        std::mt19937 rng(5);
        std::uniform_int_distribution<Fixed> across(-40000, 40000);
        std::vector<Vec3> dirs(kRays);
        for (Vec3& d : dirs) {
            d = {across(rng), across(rng), 65536};
            VecNormalize(d);
        }
        return dirs;
    }();
    return directions;
}

template <typename Shape>
Shape MakeShape()
{
    Shape shape;
    shape.position = {32768, -16384, 196608};  // (0.5, -0.25, 3.0)
    shape.SetSize(81920);                      // 1.25
    shape.PrepareFrame(&kCamera);
    return shape;
}

template <typename Shape>
void BM_IntersectPrimary(benchmark::State& state)
{
    Shape shape = MakeShape<Shape>();
    cameraPos = kCamera;
    Primitive& object = shape;
    const std::vector<Vec3>& dirs = Directions();
    for (auto _ : state) {
        Fixed sum = 0;
        for (const Vec3& d : dirs) sum += object.IntersectPrimary(&d);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRays);
}

template <typename Shape>
void BM_Intersect(benchmark::State& state)
{
    Shape shape = MakeShape<Shape>();
    cameraPos = kCamera;
    Primitive& object = shape;
    const std::vector<Vec3>& dirs = Directions();
    for (auto _ : state) {
        Fixed sum = 0;
        for (const Vec3& d : dirs) sum += object.Intersect(&kCamera, &d);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRays);
}

#define PRIMITIVE_BENCHMARKS(Shape)                  \
    BENCHMARK_TEMPLATE(BM_IntersectPrimary, Shape);  \
    BENCHMARK_TEMPLATE(BM_Intersect, Shape)

PRIMITIVE_BENCHMARKS(Plane);
PRIMITIVE_BENCHMARKS(Square);
PRIMITIVE_BENCHMARKS(Disc);
PRIMITIVE_BENCHMARKS(Sphere);
PRIMITIVE_BENCHMARKS(SphereInside);
PRIMITIVE_BENCHMARKS(CylinderY);
PRIMITIVE_BENCHMARKS(ColumnY);
PRIMITIVE_BENCHMARKS(TubeY);
PRIMITIVE_BENCHMARKS(CylinderX);
PRIMITIVE_BENCHMARKS(CylinderZ);
PRIMITIVE_BENCHMARKS(TubeZ);

} // namespace
