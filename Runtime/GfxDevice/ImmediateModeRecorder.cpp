#include "Runtime/GfxDevice/ImmediateModeRecorder.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <cstddef>

namespace
{
constexpr std::uint8_t kChannelFormatFloat = 0;
} // namespace

ImmediateModeRecorder::ImmediateModeRecorder(GfxDevice& device, MemLabelIdentifier)
    : m_Device(device)
{
    ResetCurrentVertex();
    m_Saved = m_Current;
}

VertexChannelsInfo ImmediateModeRecorder::VertexLayout()
{
    VertexChannelsInfo layout{};
    layout.channels[0] = {0, offsetof(ImmediateVertex, position), kChannelFormatFloat, 3};
    layout.channels[1] = {0, offsetof(ImmediateVertex, normal), kChannelFormatFloat, 3};
    layout.channels[2] = {0, offsetof(ImmediateVertex, color), kChannelFormatFloat, 4};
    for (std::uint8_t unit = 0; unit < 4; ++unit)
        layout.channels[3 + unit] = {
            0, std::uint8_t(offsetof(ImmediateVertex, texCoords) + unit * 3 * sizeof(float)),
            kChannelFormatFloat, 3};
    return layout;
}

void ImmediateModeRecorder::ResetCurrentVertex()
{
    m_Current = ImmediateVertex{};
    for (float& channel : m_Current.color)
        channel = 1.0f;
}

void ImmediateModeRecorder::Begin(GfxPrimitiveType primitive, std::int32_t channelMask,
                                  std::uint32_t flags)
{
    if (IsOpen())
        return;
    m_ChannelMask = channelMask == -1 ? kAllChannels : std::uint32_t(channelMask);
    m_Primitive = primitive;
    m_Flags = flags;
    AcquireChunk();
    ResetCurrentVertex();
}

// Without a chunk the write pointer stays null and the vertices that follow are dropped.
void ImmediateModeRecorder::AcquireChunk()
{
    m_Chunk = DynamicVBOChunkHandle();
    m_WritePointer = nullptr;
    m_VertexCount = 0;
    DynamicVBO* buffer = m_Device.AcquireDynamicVBO();
    if (buffer != nullptr &&
        buffer->ReserveChunk(sizeof(ImmediateVertex), kChunkVertices, 0, m_Primitive, m_Chunk))
        m_WritePointer = static_cast<ImmediateVertex*>(m_Chunk.vertexWritePointer);
}

void ImmediateModeRecorder::WriteVertex(const ImmediateVertex& vertex)
{
    *m_WritePointer++ = vertex;
    ++m_VertexCount;
}

void ImmediateModeRecorder::AddVertex(float x, float y, float z)
{
    if (!IsOpen())
        return;
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    WriteVertex(m_Current);
    if (m_VertexCount == kChunkVertices - 1 && m_Primitive == kPrimitiveTriangleStrip)
        m_Saved = m_Current;
    if (m_VertexCount < kChunkVertices)
        return;
    // 768 is a multiple of 2, 3 and 4: only a strip has a primitive across the chunk border,
    // so it continues from its last two vertices.
    EndAndDraw();
    AcquireChunk();
    if (IsOpen() && m_Primitive == kPrimitiveTriangleStrip)
    {
        WriteVertex(m_Saved);
        WriteVertex(m_Current);
    }
}

void ImmediateModeRecorder::SetNormal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void ImmediateModeRecorder::SetColor(float r, float g, float b, float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void ImmediateModeRecorder::SetTexCoordAllUnits(float x, float y, float z)
{
    for (int unit = 0; unit < 4; ++unit)
        SetTexCoord(unit, x, y, z);
}

void ImmediateModeRecorder::SetTexCoord(int unit, float x, float y, float z)
{
    if (unsigned(unit) > 3u)
        return;
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    m_Current.texCoords[unit][2] = z;
}

void ImmediateModeRecorder::EndAndDraw()
{
    if (!IsOpen())
        return;
    const std::int32_t primitives = PrimitiveCountForVertices(m_Primitive, std::int32_t(m_VertexCount));
    bool canDraw = true;
    if ((m_Flags & kDrawWithoutProgram) == 0 && !m_Device.IsProgramStageActive(kShaderStageFragment))
    {
        ErrorString("GL.End requires material.SetPass before!");
        canDraw = false;
    }
    VertexChannelsInfo channels = VertexLayout();
    for (int channel = 0; channel < VertexChannelsInfo::kChannelCount; ++channel)
        if ((m_ChannelMask & (1u << channel)) == 0)
            channels.channels[channel] = ChannelInfo();
    VertexDeclaration* declaration = m_Device.LookupVertexDeclaration(channels);

    if (DynamicVBO* buffer = m_Device.AcquireDynamicVBO())
    {
        buffer->CommitChunk(m_Chunk, m_VertexCount, 0);
        if (primitives > 0 && canDraw)
            buffer->DrawChunk(m_Chunk, m_ChannelMask, kAllChannels, declaration);
    }
    m_Chunk = DynamicVBOChunkHandle();
    m_WritePointer = nullptr;
    m_VertexCount = 0;
}

void GfxDevice::ImmediateAddVertex(float x, float y, float z)
{
    m_ImmediateMode->AddVertex(x, y, z);
}

void GfxDevice::ImmediateSetNormal(float x, float y, float z)
{
    m_ImmediateMode->SetNormal(x, y, z);
}

void GfxDevice::ImmediateSetColor(float r, float g, float b, float a)
{
    m_ImmediateMode->SetColor(r, g, b, a);
}

void GfxDevice::ImmediateSetTexCoordAllUnits(float x, float y, float z)
{
    m_ImmediateMode->SetTexCoordAllUnits(x, y, z);
}

void GfxDevice::ImmediateSetTexCoord(int unit, float x, float y, float z)
{
    m_ImmediateMode->SetTexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateBeginPrimitive(GfxPrimitiveType primitive)
{
    m_ImmediateMode->BeginPrimitive(primitive);
}

void GfxDevice::ImmediateEndAndDraw()
{
    m_ImmediateMode->EndAndDraw();
}
