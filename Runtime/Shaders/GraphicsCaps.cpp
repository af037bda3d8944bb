#include "Runtime/Shaders/GraphicsCaps.h"

#include "Runtime/Core/Utilities/GlobalCallbacks.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
GraphicsCaps s_GraphicsCaps;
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
    return s_GraphicsCaps;
}

void FinishGraphicsCaps()
{
    GetGlobalCallbacks().graphicsCapsReady.Invoke();
}

void ReleaseGraphicsCaps()
{
    s_GraphicsCaps.ClearStrings();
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
