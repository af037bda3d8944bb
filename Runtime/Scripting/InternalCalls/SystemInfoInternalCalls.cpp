#include "Runtime/Scripting/InternalCalls/SystemInfoInternalCalls.h"

#include "Runtime/Player/PlatformServices.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
ScriptingObjectPtr NewString(const basic_string& text)
{
    return ScriptingStringNewLength(text.c_str(), static_cast<std::int32_t>(text.size()));
}
} // namespace

std::int32_t SystemInfo_get_operatingSystemFamily()
{
    return 0;
}

ScriptingObjectPtr SystemInfo_get_graphicsDeviceVersion()
{
    return NewString(GetGraphicsCaps().fullVersionString);
}

std::int32_t SystemInfo_get_graphicsShaderLevel()
{
    return GetGraphicsCaps().shaderLevel;
}

bool SystemInfo_get_supportsRenderTextures()
{
    return true;
}

bool SystemInfo_get_supportsImageEffects()
{
    return GetGraphicsCaps().npotSupport > 0;
}

bool SystemInfo_get_supports3DTextures()
{
    return GetGraphicsCaps().has3DTextures;
}

bool SystemInfo_get_supportsComputeShaders()
{
    return GetGraphicsCaps().hasComputeShaders;
}

bool SystemInfo_SupportsRenderTextureFormat(std::int32_t format)
{
    const auto index = static_cast<std::uint32_t>(format);
    if (index >= static_cast<std::uint32_t>(GraphicsCaps::kRenderTextureFormatCount))
        RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    return GetGraphicsCaps().supportsRenderTextureFormat[index];
}

ScriptingObjectPtr SystemInfo_get_deviceUniqueIdentifier()
{
    return NewString(GetDeviceUniqueIdentifier());
}

ScriptingObjectPtr SystemInfo_get_deviceName()
{
    return NewString(GetDeviceName());
}

ScriptingObjectPtr SystemInfo_get_deviceModel()
{
    return NewString(GetDeviceModel());
}
