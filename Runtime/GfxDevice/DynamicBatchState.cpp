#include "Runtime/GfxDevice/DynamicBatchState.h"

#include "Runtime/GfxDevice/GfxDevice.h"

bool GfxDevice::OpenDynamicBatch(std::uint32_t, std::uint32_t, std::uint32_t, VertexDeclaration*,
                                 std::uint32_t, std::uint32_t, GfxPrimitiveType)
{
    return false;
}

void GfxDevice::AppendToDynamicBatch(const Matrix4x4f&, const VertexDataDescription&,
                                     std::uint32_t, std::uint32_t, const std::uint16_t*,
                                     std::uint32_t, std::uint32_t, std::uint32_t)
{
}

void GfxDevice::CloseDynamicBatch(int) {}
