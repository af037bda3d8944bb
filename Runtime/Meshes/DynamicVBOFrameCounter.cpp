#include "Runtime/Meshes/DynamicVBOFrameCounter.h"

#include "Runtime/GfxDevice/DynamicVBO.h"

std::uint32_t DynamicVBOFrameCounter()
{
    return DynamicVBO::NextMainThreadFrame();
}
