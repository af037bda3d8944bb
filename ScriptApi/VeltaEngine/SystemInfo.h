#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/QuenixFwd.h"

#include <cstdint>

namespace VeltaEngine
{
// The device and its graphics capabilities.
class SystemInfo : public Quenix::Object
{
    QUENIX_CLASS(SystemInfo, Quenix::Object);

public:
    static std::int32_t get_operatingSystemFamily();
    static Quenix::String get_graphicsDeviceVersion();
    static std::int32_t get_graphicsShaderLevel();
    static bool get_supportsRenderTextures();
    static bool get_supportsImageEffects();
    static bool get_supports3DTextures();
    static bool get_supportsComputeShaders();
    // Formats 0 to 25; others raise ArgumentException.
    static bool SupportsRenderTextureFormat(std::int32_t format);
    static Quenix::String get_deviceUniqueIdentifier();
    static Quenix::String get_deviceName();
    static Quenix::String get_deviceModel();
};
} // namespace VeltaEngine
