#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramFactory.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
bool IsGlslType(GpuProgramType type)
{
    return type >= kShaderGpuProgramGLSLFirst && type <= kShaderGpuProgramGLSLLast;
}

bool IsOtherPlatformType(GpuProgramType type)
{
    return type >= kShaderGpuProgramOtherFirst && type <= kShaderGpuProgramOtherLast;
}

bool IsGlesRenderer(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

bool IsMetalType(GpuProgramType type)
{
    return type == kShaderGpuProgramMetalVS || type == kShaderGpuProgramMetalFS;
}

GfxDeviceRenderer CurrentRenderer(bool underlying)
{
    const GfxDevice* device = underlying ? GetUnderlyingGfxDevicePointer() : GetGfxDevicePointer();
    return device != nullptr ? device->GetRenderer() : kGfxRendererNull;
}

bool GlesRunsType(GfxDeviceRenderer renderer, GpuProgramType type)
{
    return IsGlesRenderer(renderer) && GetGraphicsCaps().SupportsGlslType(type);
}
} // namespace

bool IsGpuProgramTypeUnsupported(GpuProgramType type)
{
    const GfxDeviceRenderer renderer = CurrentRenderer(false);
    if (renderer == kGfxRendererNull)
        return false;
    if (type == kShaderGpuProgramNone || type == kShaderGpuProgramSkipped ||
        IsOtherPlatformType(type))
        return true;
    if (IsGlslType(type))
        return !GlesRunsType(renderer, type);
    if (IsMetalType(type))
        return renderer != kGfxRendererMetal;
    return false;
}

GpuProgram* CreateGpuProgramForType(GpuProgramType type, const GpuProgramSource& source)
{
    if (type == kShaderGpuProgramNone)
        return nullptr;
    const GfxDeviceRenderer renderer = CurrentRenderer(true);
    if (IsGlslType(type))
    {
        GpuProgramFactory factory = GetGpuProgramFactory(kGpuProgramFamilyGlsl);
        return GlesRunsType(renderer, type) && factory != nullptr ? factory(type, source)
                                                                   : nullptr;
    }
    if (IsOtherPlatformType(type) || type == kShaderGpuProgramSkipped)
        return nullptr;
    if (IsMetalType(type))
    {
        GpuProgramFactory factory = GetGpuProgramFactory(kGpuProgramFamilyMetal);
        return renderer == kGfxRendererMetal && factory != nullptr ? factory(type, source)
                                                                    : nullptr;
    }
    WarningString("GpuProgram creation error: shader program type is unrecognised. You might "
                  "have a precompiled shader asset from an old Velta version.");
    return nullptr;
}
