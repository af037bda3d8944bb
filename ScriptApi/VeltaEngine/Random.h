#pragma once

namespace VeltaEngine
{
struct Vector2;

// The random numbers of script code, drawn by the engine from its one process-wide generator.
struct Random
{
    // From 0 to 1, both included.
    static float get_value();
    // Between min and max, both included.
    static float Range(float min, float max);
    // From min up to max, max excluded; min itself when the two are equal.
    static int Range(int min, int max);
    // A point inside the circle of radius 1 around the origin.
    static Vector2 GetPointInUnitCircle();
};
} // namespace VeltaEngine
