#pragma once

#include <cstddef>
#include <cstdint>

struct VRDeviceState;

// What a device implementation registers to be loadable: its names, flags and entry points.
// Handed to the engine by value between separately built code, so the layout is fixed.
struct VRDeviceDefinition
{
    using InitializeFunction = bool (*)(VRDeviceState* state, bool enable);
    using PresenceFunction = bool (*)();
    using WindowContextFunction = void* (*)();
    using IdentifierFunction = const std::uint8_t* (*)();

    // Compared with requested names ignoring ASCII case ("None", "cardboard").
    char deviceName[64];
    char displayName[64];
    // Native libraries the implementation needs; not read on this platform.
    char requiredLibraries[5][64];
    std::uint32_t requiredLibraryCount;
    std::uint8_t reserved452[329];
    std::uint8_t capabilityFlag0;
    std::uint8_t usesNativeStereoBackBuffer;
    std::uint8_t capabilityFlag2;
    std::uint8_t splashStaysInPlace;
    std::uint8_t reserved785[7];
    // Fills the state; false refuses the device.
    InitializeFunction initialize;
    // Whether the headset is available now; absent means never present.
    PresenceFunction isPresent;
    WindowContextFunction createWindowContext;
    IdentifierFunction getAudioOutputId;
    IdentifierFunction getAudioInputId;
    std::uint8_t reserved832[384];
};

static_assert(sizeof(VRDeviceDefinition) == 1216);
static_assert(offsetof(VRDeviceDefinition, requiredLibraryCount) == 448);
static_assert(offsetof(VRDeviceDefinition, capabilityFlag0) == 781);
static_assert(offsetof(VRDeviceDefinition, initialize) == 792);
static_assert(offsetof(VRDeviceDefinition, getAudioInputId) == 824);
