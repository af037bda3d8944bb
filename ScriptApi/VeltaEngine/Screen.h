#pragma once

#include "Platform/Quenix/Object.h"

#include <cstdint>

namespace VeltaEngine
{
// Passed to the screen manager unchanged; AutoRotation lets the device turn within the allowed
// orientations.
enum class ScreenOrientation : std::int32_t
{
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

// Screen size, density, orientation and sleep settings, over the engine's screen manager. With
// no screen manager the sizes read 0 and the settings go nowhere.
class Screen : public Quenix::Object
{
    QUENIX_CLASS(Screen, Quenix::Object);

public:
    static std::int32_t get_width();
    static std::int32_t get_height();
    static float get_dpi();
    // Each allows or forbids one orientation of autorotation, leaving the others as they are.
    static void set_autorotateToPortrait(bool value);
    static void set_autorotateToPortraitUpsideDown(bool value);
    static void set_autorotateToLandscapeLeft(bool value);
    static void set_autorotateToLandscapeRight(bool value);
    static void set_orientation(ScreenOrientation value);
    // Seconds before the device dims; -1 never, -2 as the system has it.
    static void set_sleepTimeout(std::int32_t value);
};
} // namespace VeltaEngine
