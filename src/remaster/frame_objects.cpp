/*
 * Gives this thread its own objects and lights: each installed object is copied into its storage
 * slot by its concrete class, a class seen only as abstract is pointed to instead, and lights are
 * snapshotted into copiedLights, then loaded into lights by ResetLights.
 */
#include "remaster/frame_objects.h"

#include <new>
#include <type_traits>

#include "primitives/direct_calls.h"

void FrameObjects::CopyInstalled()
{
    objectCount = ::objectCount;
    for (int i = 0; i < objectCount; ++i) {
        objects[i] = WithConcreteClass(*::objects[i], [this, i](auto& shape) -> Primitive* {
            using Shape = std::remove_cvref_t<decltype(shape)>;
            // An abstract type cannot be constructed, so the installed object itself is shared.
            if constexpr (std::is_abstract_v<Shape>) {
                return &shape;
            } else {
                static_assert(sizeof(Shape) <= kSlotBytes && alignof(Shape) <= 64);
                static_assert(std::is_trivially_destructible_v<Shape>, "copies are overwritten, never destroyed");
                return new (storage[i]) Shape(shape);
            }
        });
    }
    lightCount = ::lightCount;
    for (int l = 0; l < lightCount; ++l)
        copiedLights[l] = *::lights[l];
    // Without this, lights would stay default until the first ResetLights.
    ResetLights();
}

void FrameObjects::ResetLights()
{
    for (int l = 0; l < lightCount; ++l)
        lights[l] = copiedLights[l];
}
