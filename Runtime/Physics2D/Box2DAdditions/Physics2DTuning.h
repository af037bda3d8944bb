#pragma once

// The library-wide values the settings hand down. Debian's library keeps its solver tuning as
// compile-time constants, so only these reach it: the default contact radius (the skin new
// shapes start with, the threshold of the rounded-polygon rule and the deduction of the bounds
// radius), the velocity threshold (each fixture's restitution threshold) and whether bodies
// may sleep at all (each world). The other tuning values stay the library's constants.
struct Physics2DTuning
{
    float defaultContactRadius = 0.01f;
    float velocityThreshold = 1.0f;
    bool allowSleeping = true;
};

Physics2DTuning& GetPhysics2DTuning();
