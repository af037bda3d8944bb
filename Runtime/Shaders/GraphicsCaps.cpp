#include "Runtime/Shaders/GraphicsCaps.h"

#include "Runtime/Core/Utilities/GlobalCallbacks.h"

namespace
{
GraphicsCaps s_GraphicsCaps;
} // namespace

bool GraphicsCaps::SupportsGlslType(int type) const
{
    for (int i = 0; i < supportedGlslTypeCount && i < kMaxSupportedGlslTypes; ++i)
        if (supportedGlslTypes[i] == type)
            return true;
    return false;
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
    s_GraphicsCaps = GraphicsCaps();
}
