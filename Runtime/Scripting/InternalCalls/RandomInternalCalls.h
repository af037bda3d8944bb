#pragma once

#include <cstdint>

struct Vector2f;

// The native side of the script class VeltaEngine.Random: draws from the engine's one global
// generator. Main thread only (the generator has no lock).

float Random_get_value();
// u * min + (1 - u) * max for a unit draw u; the bounds need no order.
float Random_Range(float min, float max);
// In [min, max) or (max, min]; min without a draw when the two are equal.
std::int32_t Random_RandomRangeInt(std::int32_t min, std::int32_t max);
// A point inside the unit disc, from two draws.
void Random_GetRandomUnitCircle(Vector2f* point);
