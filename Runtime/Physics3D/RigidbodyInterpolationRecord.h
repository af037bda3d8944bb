#pragma once

class Rigidbody;

// A body that shows interpolated or extrapolated poses between fixed steps: its pose at the
// last step's start, in the physics manager's interpolation list.
struct RigidbodyInterpolationRecord
{
    RigidbodyInterpolationRecord* previous = nullptr;
    RigidbodyInterpolationRecord* next = nullptr;
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    Rigidbody* body = nullptr;
    // Set when new or teleported since the last step's snapshot: the pass leaves it alone.
    int reset = 1;
};
