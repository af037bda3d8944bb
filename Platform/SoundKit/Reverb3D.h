#pragma once

#include "Platform/SoundKit/SoundKitTypes.h"

namespace Velta::SoundKit
{
// A reverb zone: full weight within mindistance of its position, fading to none at
// maxdistance. The kit's SFX reverb takes the weighted blend of the active zones around the
// listener (and the ambient properties for the remaining weight).
class Reverb3D
{
public:
    Result release();
    Result set3DAttributes(const Vector3* position, float mindistance, float maxdistance);
    Result get3DAttributes(Vector3* position, float* mindistance, float* maxdistance);
    Result setProperties(const ReverbProperties* properties);
    Result getProperties(ReverbProperties* properties);
    Result setActive(bool active);
    Result getActive(bool* active);
    Result setUserData(void* userdata);
    Result getUserData(void** userdata);

protected:
    Reverb3D() = default;
    ~Reverb3D() = default;
    Reverb3D(const Reverb3D&) = delete;
    Reverb3D& operator=(const Reverb3D&) = delete;
};
} // namespace Velta::SoundKit
