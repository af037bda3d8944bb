#pragma once

#include <cstdint>

// A view that receives touches: its frame in window points (origin top left).
struct TouchView
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// One touch as the platform reports it in a touch event. The identity stays the same from the
// touch's first event to its last; 0 is never a touch. Locations are in the touch's view, in
// points, origin top left.
struct PlatformTouch
{
    // Platform touch phases.
    enum Phase : std::int32_t
    {
        kBegan = 0,
        kMoved = 1,
        kStationary = 2,
        kEnded = 3,
        kCancelled = 4,
    };
    // Platform touch types.
    enum Type : std::int32_t
    {
        kDirect = 0,
        kIndirect = 1,
        kStylus = 2,
    };

    std::uint64_t identity = 0;
    const TouchView* view = nullptr;
    std::int32_t phase = kBegan;
    std::int32_t type = kDirect;
    float x = 0.0f;
    float y = 0.0f;
    float previousX = 0.0f;
    float previousY = 0.0f;
    // Seconds on the platform's event clock.
    double timestamp = 0.0;
    std::int32_t tapCount = 0;
    float force = 0.0f;
    float maximumPossibleForce = 0.0f;
    float majorRadius = 0.0f;
    float majorRadiusTolerance = 0.0f;
};
