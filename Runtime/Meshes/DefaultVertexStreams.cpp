#include "Runtime/Meshes/DefaultVertexStreams.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
constexpr std::uint32_t kStreamSlots = 4;

bool IsNormalOrTangent(int channel)
{
    return channel == kVertexChannelNormal || channel == kVertexChannelTangent;
}
} // namespace

void AddDefaultVertexStreams(GfxDevice& device, MeshBuffers& buffers, std::uint32_t vertexCount,
                             std::uint32_t wantedChannels, std::uint32_t availableChannels,
                             DefaultNormalStream normalStream)
{
    const std::uint32_t missing =
        wantedChannels & ~availableChannels & GetGraphicsCaps().defaultVertexChannelMask;
    bool kindAdded[2] = {false, false};
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        if ((missing & (1u << channel)) == 0)
            continue;
        const int slot = IsNormalOrTangent(channel) ? 1 : 0;
        if (kindAdded[slot])
            continue;
        if (buffers.streamCount >= kStreamSlots)
            return;
        const int kind = slot == 1 ? int(normalStream) : 0;
        const GfxDevice::DefaultVertexBuffer stream = device.GetDefaultVertexBuffer(kind, vertexCount);
        if (stream.buffer == nullptr)
            continue;
        kindAdded[slot] = true;
        buffers.streams[buffers.streamCount] = stream.buffer;
        buffers.strides[buffers.streamCount] = stream.stride;
        ++buffers.streamCount;
    }
}
