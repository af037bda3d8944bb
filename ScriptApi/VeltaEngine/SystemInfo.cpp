#include "ScriptApi/VeltaEngine/SystemInfo.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
namespace
{
Quenix::String AsString(const Quenix::Ref<Quenix::Object>& text)
{
    return Quenix::String(static_cast<Quenix::StringObject*>(text.Get()));
}
} // namespace

std::int32_t SystemInfo::get_operatingSystemFamily()
{
    return InternalCall<"VeltaEngine.SystemInfo::get_operatingSystemFamily()", std::int32_t()>::Invoke();
}

Quenix::String SystemInfo::get_graphicsDeviceVersion()
{
    return AsString(
        InternalCall<"VeltaEngine.SystemInfo::get_graphicsDeviceVersion()", Quenix::Ref<Quenix::Object>()>::Invoke());
}

std::int32_t SystemInfo::get_graphicsShaderLevel()
{
    return InternalCall<"VeltaEngine.SystemInfo::get_graphicsShaderLevel()", std::int32_t()>::Invoke();
}

bool SystemInfo::get_supportsRenderTextures()
{
    return InternalCall<"VeltaEngine.SystemInfo::get_supportsRenderTextures()", bool()>::Invoke();
}

bool SystemInfo::get_supportsImageEffects()
{
    return InternalCall<"VeltaEngine.SystemInfo::get_supportsImageEffects()", bool()>::Invoke();
}

bool SystemInfo::get_supports3DTextures()
{
    return InternalCall<"VeltaEngine.SystemInfo::get_supports3DTextures()", bool()>::Invoke();
}

bool SystemInfo::get_supportsComputeShaders()
{
    return InternalCall<"VeltaEngine.SystemInfo::get_supportsComputeShaders()", bool()>::Invoke();
}

bool SystemInfo::SupportsRenderTextureFormat(std::int32_t format)
{
    return InternalCall<"VeltaEngine.SystemInfo::SupportsRenderTextureFormat(VeltaEngine.RenderTextureFormat)",
                        bool(std::int32_t)>::Invoke(format);
}

Quenix::String SystemInfo::get_deviceUniqueIdentifier()
{
    return AsString(
        InternalCall<"VeltaEngine.SystemInfo::get_deviceUniqueIdentifier()", Quenix::Ref<Quenix::Object>()>::Invoke());
}

Quenix::String SystemInfo::get_deviceName()
{
    return AsString(InternalCall<"VeltaEngine.SystemInfo::get_deviceName()", Quenix::Ref<Quenix::Object>()>::Invoke());
}

Quenix::String SystemInfo::get_deviceModel()
{
    return AsString(InternalCall<"VeltaEngine.SystemInfo::get_deviceModel()", Quenix::Ref<Quenix::Object>()>::Invoke());
}

const Quenix::ClassInfo& SystemInfo::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<SystemInfo>("VeltaEngine", "SystemInfo");
    return info;
}
} // namespace VeltaEngine
