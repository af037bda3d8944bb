#include "Runtime/Shaders/GraphicsCaps.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/StaticObjectHolder.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/DeviceQueries.h"
#include "Runtime/Player/PlayerSettings.h"

#include <cstdio>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
// The record is made on first use with the graphics device's label and freed at engine cleanup
// with the other runtime statics.
StaticObjectHolder<GraphicsCaps>& CapsHolder()
{
    static StaticObjectHolder<GraphicsCaps> holder(kMemGfxDevice, 16, "GraphicsCaps",
                                                   "gGraphicsCaps", kStaticObjectCreateOnDemand);
    return holder;
}
} // namespace

GraphicsCapsGLES::GraphicsCapsGLES()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

GraphicsCapsMetal::GraphicsCapsMetal()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

GraphicsCaps::GraphicsCaps()
{
    // Render-texture formats 7 and 9 need nothing beyond what every device has.
    supportsRenderTextureFormat[7] = true;
    supportsRenderTextureFormat[9] = true;
    std::fill(std::begin(supportsRandomWriteFormat), std::end(supportsRandomWriteFormat), true);
    std::fill(std::begin(msaaColorSampleCounts), std::end(msaaColorSampleCounts), -1);
    std::fill(std::begin(msaaFlaggedColorSampleCounts), std::end(msaaFlaggedColorSampleCounts), -1);
    std::fill(std::begin(msaaDepthSampleCounts), std::end(msaaDepthSampleCounts), -1);
}

void GraphicsCaps::ClearStrings()
{
    for (basic_string* text :
         {&rendererString, &vendorString, &versionString, &fullVersionString, &driverVersionString})
        text->Deallocate();
}

bool GraphicsCaps::SupportsGlslType(int type) const
{
    const int count =
        std::clamp(gles.supportedProgramTypeCount, 0, GraphicsCapsGLES::kMaxProgramTypes);
    return std::find(gles.supportedProgramTypes, gles.supportedProgramTypes + count, type) !=
           gles.supportedProgramTypes + count;
}

bool GraphicsCaps::SupportsTextureFormat(int format) const
{
    return format >= 0 && format < kTextureFormatCount && supportsTextureFormat[format];
}

bool GraphicsCaps::SupportsRenderTextureFormat(int format) const
{
    return format >= 0 && format < kRenderTextureFormatCount && supportsRenderTextureFormat[format];
}

GraphicsCaps& GetGraphicsCaps()
{
    return *CapsHolder().EnsureCreated();
}

void GraphicsCaps::FinishInitialization(int physicalMemoryMB)
{
    supportsRenderingPath2 = shaderLevel >= 30 && SupportsRenderTextureFormat(1) &&
                             (physicalMemoryMB == 0 || physicalMemoryMB >= 450);
    supportsRenderingPath3 = false;
    GetGlobalCallbacks().graphicsCapsReady.Invoke();
}

void FinishGraphicsCaps()
{
    GetGraphicsCaps().FinishInitialization(SystemMemorySizeMB());
}

namespace
{
basic_string FormatCapsMessage(const char* format, const GraphicsCaps& caps)
{
    char text[512];
    std::snprintf(text, sizeof(text), format, caps.rendererString.c_str(), caps.gles.majorVersion,
                  caps.gles.minorVersion);
    return basic_string(text);
}
} // namespace

basic_string GraphicsCaps::GetUnsupportedGraphicsMessage(int rendererId, int colorSpace) const
{
    constexpr int kLinearColorSpace = 1;
    if (!hasSRGBReadWrite && rendererId != kGfxRendererNull && colorSpace == kLinearColorSpace)
        return FormatCapsMessage("Your GPU (%s) or driver doesn't support linear rendering", *this);
    const int version = gles.majorVersion * 10 + gles.minorVersion;
    if (rendererId == kGfxRendererOpenGLES20 || rendererId == kGfxRendererOpenGLES3x)
    {
        switch (gles.contextLevel)
        {
        case 3:
        case 4:
            if (version > 30)
                return basic_string();
            return FormatCapsMessage("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers "
                                     "only supports OpenGL %i.%i",
                                     *this);
        case 1:
            if (version > 19)
                return basic_string();
            return FormatCapsMessage("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers "
                                     "only supports OpenGL %i.%i",
                                     *this);
        case 2:
            if (version == 0)
                return FormatCapsMessage("Your GPU (%s) or driver doesn't support OpenGL ES 3", *this);
            if (version > 29)
                return basic_string();
            return FormatCapsMessage("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers "
                                     "only supports OpenGL %i.%i",
                                     *this);
        default:
            return basic_string();
        }
    }
    if (rendererId == kGfxRendererOpenGLCore && version <= 30)
        return FormatCapsMessage(
            "OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i",
            *this);
    return basic_string();
}

basic_string GetUnsupportedGraphicsMessage()
{
    GfxDevice* device = GetUnderlyingGfxDevicePointer();
    const int renderer =
        device != nullptr ? static_cast<int>(device->GetRenderer()) : static_cast<int>(kGfxRendererNull);
    const std::int32_t colorSpace = GetActiveColorSpaceSetting();
    return GetGraphicsCaps().GetUnsupportedGraphicsMessage(renderer, colorSpace);
}

void ReleaseGraphicsCaps()
{
    GetGraphicsCaps().ClearStrings();
}

float EstimateVideoMemoryMB(int physicalMemoryMB)
{
    if (physicalMemoryMB <= 0)
        return 0.0f;
    std::int64_t rounded = 1;
    while (rounded < physicalMemoryMB)
        rounded <<= 1;
    return static_cast<float>(rounded / 4);
}
