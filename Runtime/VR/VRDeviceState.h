#pragma once

#include <cstddef>
#include <cstdint>

// The record a device implementation fills in its initialize entry point and may update later;
// its address is what every device callback receives. Its layout is shared with separately
// built device code, so the offsets are fixed. Only the fields the engine reads so far are
// named; the rest keep their places as reserved bytes. Every callback is optional.
struct VRDeviceState
{
    using EventFunction = void (*)(int event, std::uint32_t data);
    // The eye's occlusion mesh: pointCount x, y pairs on the unit square and indexCount
    // indices into them, three per triangle.
    using OcclusionMeshFunction = void (*)(int eye, const float** points, int* pointCount,
                                           const std::int32_t** indices, int* indexCount);
    using EyeFunction = void (*)(int eye);

    char modelName[64];
    float fieldOfView;
    float aspectRatio;
    std::uint8_t reserved72[124];
    float renderScaleOffset;
    void* userData;
    EventFunction onEvent;
    EventFunction onRenderThreadEvent;
    std::uint8_t reserved224[64];
    OcclusionMeshFunction getOcclusionMesh;
    std::uint8_t reserved296[16];
    EyeFunction beginOcclusionMesh;
    std::uint8_t reserved320[64];
};

static_assert(sizeof(VRDeviceState) == 384);
static_assert(offsetof(VRDeviceState, renderScaleOffset) == 196);
static_assert(offsetof(VRDeviceState, userData) == 200);
static_assert(offsetof(VRDeviceState, onEvent) == 208);
static_assert(offsetof(VRDeviceState, onRenderThreadEvent) == 216);
static_assert(offsetof(VRDeviceState, getOcclusionMesh) == 288);
static_assert(offsetof(VRDeviceState, beginOcclusionMesh) == 312);

// Main-thread events sent to onEvent.
inline constexpr int kVRDeviceEventShutdown = 15;
