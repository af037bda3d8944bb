#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"

#include <cstdint>

class GfxDevice;

// One immediate-mode vertex, 88 bytes of floats: position, normal, colour and the texture
// coordinates of units 0 to 3.
struct ImmediateVertex
{
    float position[3];
    float normal[3];
    float color[4];
    float texCoords[4][3];
};
static_assert(sizeof(ImmediateVertex) == 88);

// The device's recorder of immediate-mode primitives. Vertices are written straight into chunks
// of the device's streaming buffer, 768 at a time, and drawn when the primitive ends or a chunk
// fills; a triangle strip continues across chunks. Used by the thread that drives the device.
class ImmediateModeRecorder
{
public:
    static constexpr std::uint32_t kChunkVertices = 768;
    // Bit per channel: position, normal, colour, texture coordinates 0 to 3.
    static constexpr std::uint32_t kAllChannels = 127;
    // Draw even when no GPU program is bound.
    static constexpr std::uint32_t kDrawWithoutProgram = 1;

    ImmediateModeRecorder(GfxDevice& device, MemLabelIdentifier label);

    // Position and normal 0, colour (1, 1, 1, 1), texture coordinates 0.
    void ResetCurrentVertex();
    // Ignored while a primitive is open. A channel mask of -1 draws all seven channels.
    void Begin(GfxPrimitiveType primitive, std::int32_t channelMask, std::uint32_t flags);
    void BeginPrimitive(GfxPrimitiveType primitive) { Begin(primitive, -1, 0); }
    // Ignored outside a primitive and after a failed chunk reservation.
    void AddVertex(float x, float y, float z);
    void SetNormal(float x, float y, float z);
    void SetColor(float r, float g, float b, float a);
    void SetTexCoordAllUnits(float x, float y, float z);
    // A unit above 3 is ignored.
    void SetTexCoord(int unit, float x, float y, float z);
    void EndAndDraw();

    bool IsOpen() const { return m_WritePointer != nullptr; }
    const ImmediateVertex& GetCurrentVertex() const { return m_Current; }
    GfxPrimitiveType GetPrimitive() const { return m_Primitive; }
    std::uint32_t GetVertexCount() const { return m_VertexCount; }
    // The seven-channel layout of the vertices in stream 0.
    static VertexChannelsInfo VertexLayout();

private:
    void AcquireChunk();
    void WriteVertex(const ImmediateVertex& vertex);

    GfxDevice& m_Device;
    std::uint32_t m_ChannelMask = kAllChannels;
    ImmediateVertex* m_WritePointer = nullptr;
    DynamicVBOChunkHandle m_Chunk;
    ImmediateVertex m_Current;
    ImmediateVertex m_Saved;
    GfxPrimitiveType m_Primitive = kPrimitiveTriangles;
    std::uint32_t m_VertexCount = 0;
    std::uint32_t m_Flags = 0;
};
