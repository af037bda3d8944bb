#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

// The native side of the script class VeltaEngine.SystemInfo: the graphics capability record
// and the device's own texts. Main thread only.

std::int32_t SystemInfo_get_operatingSystemFamily();
ScriptingObjectPtr SystemInfo_get_graphicsDeviceVersion();
std::int32_t SystemInfo_get_graphicsShaderLevel();
bool SystemInfo_get_supportsRenderTextures();
// True when non-power-of-two textures are supported at all (restricted or full).
bool SystemInfo_get_supportsImageEffects();
bool SystemInfo_get_supports3DTextures();
bool SystemInfo_get_supportsComputeShaders();
// Formats 0 to 25; any other number raises ArgumentException.
bool SystemInfo_SupportsRenderTextureFormat(std::int32_t format);
ScriptingObjectPtr SystemInfo_get_deviceUniqueIdentifier();
ScriptingObjectPtr SystemInfo_get_deviceName();
ScriptingObjectPtr SystemInfo_get_deviceModel();
