#include "Runtime/Textures/RenderTextureIdMap.h"

namespace
{
bool s_Initialized = false;
} // namespace

void RenderTextureIdMap::Initialize()
{
    s_Initialized = true;
}

void RenderTextureIdMap::Uninitialize()
{
    s_Initialized = false;
}

bool RenderTextureIdMap::IsInitialized()
{
    return s_Initialized;
}
