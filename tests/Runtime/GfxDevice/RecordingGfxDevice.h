#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"

#include <cstdint>
#include <string>
#include <vector>

// A test tool: a device that keeps the null device's state and logs, as one line of text each,
// the operations the drawing code under test sends it, so that tests check the calls made.
// Its streaming buffer hands out real memory and logs its operations too.
class RecordingGfxDevice : public GfxDeviceNull
{
public:
    class RecordingDynamicVBO : public DynamicVBO
    {
    public:
        explicit RecordingDynamicVBO(RecordingGfxDevice& device) : m_Device(device) {}

        bool ReserveChunk(std::uint32_t vertexStride, std::uint32_t vertexCount,
                          std::uint32_t indexCount, GfxPrimitiveType primitive,
                          DynamicVBOChunkHandle& chunk) override
        {
            m_Device.Log("ReserveChunk " + std::to_string(vertexStride) + " " +
                         std::to_string(vertexCount) + " " + std::to_string(indexCount) + " " +
                         std::to_string(primitive));
            if (m_Device.m_FailReservations)
                return false;
            m_Vertices.assign(size_t(vertexStride) * vertexCount, 0);
            m_Indices.assign(indexCount, 0);
            chunk.vertexWritePointer = m_Vertices.data();
            chunk.indexWritePointer = m_Indices.data();
            chunk.chunkId = ++m_ChunkIds;
            return true;
        }
        void CommitChunk(DynamicVBOChunkHandle& chunk, std::uint32_t usedVertices,
                         std::uint32_t usedIndices) override
        {
            m_Device.Log("CommitChunk " + std::to_string(chunk.chunkId) + " " +
                         std::to_string(usedVertices) + " " + std::to_string(usedIndices));
            m_LastVertexCount = usedVertices;
        }
        void DrawChunk(const DynamicVBOChunkHandle& chunk, std::uint32_t channelMask,
                       std::uint32_t streamChannelMask, VertexDeclaration*,
                       const DynamicVBODrawParams*, int rangeCount) override
        {
            m_Device.Log("DrawChunk " + std::to_string(chunk.chunkId) + " " +
                         std::to_string(channelMask) + " " + std::to_string(streamChannelMask) +
                         " " + std::to_string(rangeCount));
        }
        void BeginFrameRegion(std::uint32_t frameIndex) override
        {
            m_Device.Log("BeginFrameRegion " + std::to_string(frameIndex));
        }
        void* AllocateVertexSpace(std::uint32_t, DynamicVBOChunkHandle&) override { return nullptr; }
        void* AllocateIndexSpace(std::uint32_t, DynamicVBOChunkHandle&) override { return nullptr; }
        void DrawChunkRanges(const DynamicVBOChunkHandle&, std::uint32_t, std::uint32_t,
                             VertexDeclaration*, const DrawBufferRange*, int, std::uint32_t) override
        {
        }
        void EndChunkWrite(DynamicVBOChunkHandle&, std::uint32_t, std::uint32_t) override {}

        std::vector<std::uint8_t> m_Vertices;
        std::vector<std::uint16_t> m_Indices;
        std::uint32_t m_LastVertexCount = 0;
        int m_ChunkIds = 0;

    private:
        RecordingGfxDevice& m_Device;
    };

    void Log(const std::string& line) { m_Calls.push_back(line); }
    // The lines logged since the last call, and forgets them.
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(m_Calls);
        return calls;
    }
    RecordingDynamicVBO* Streaming() { return static_cast<RecordingDynamicVBO*>(AcquireDynamicVBO()); }

    bool IsProgramStageActive(ShaderStage stage) const override
    {
        return stage == kShaderStageFragment ? m_ProgramBound : false;
    }
    DynamicVBO* MakeDynamicVBO() override { return new RecordingDynamicVBO(*this); }
    VertexDeclaration* LookupVertexDeclaration(const VertexChannelsInfo&) override
    {
        return nullptr;
    }
    void ClearTarget(std::uint32_t clearFlags, const float color[4], float depth,
                     std::uint32_t stencil) override
    {
        Log("ClearTarget " + std::to_string(clearFlags) + " " + std::to_string(color[0]) + " " +
            std::to_string(depth) + " " + std::to_string(stencil));
    }
    void SetViewportRect(const RectInt& rect) override
    {
        Log("SetViewportRect " + std::to_string(rect.x) + " " + std::to_string(rect.y) + " " +
            std::to_string(rect.width) + " " + std::to_string(rect.height));
        GfxDeviceNull::SetViewportRect(rect);
    }
    void SetGlobalDepthOffset(float depthBias, float slopeDepthBias) override
    {
        Log("SetGlobalDepthOffset " + std::to_string(depthBias) + " " +
            std::to_string(slopeDepthBias));
        GfxDeviceNull::SetGlobalDepthOffset(depthBias, slopeDepthBias);
    }
    void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount) override
    {
        Log("DrawProcedural " + std::to_string(topology) + " " + std::to_string(vertexCount) +
            " " + std::to_string(instanceCount));
    }
    void RunNativePluginEventWithData(GfxNativePluginCallback callback, void* userData) override
    {
        Log("RunNativePluginEventWithData");
        GfxDeviceNull::RunNativePluginEventWithData(callback, userData);
    }
    void UnmapGfxBuffer(GfxBuffer* buffer, std::uint32_t offset, std::uint32_t bytesWritten) override
    {
        Log("UnmapGfxBuffer " + std::to_string(buffer->GetDesc().size) + " " +
            std::to_string(offset) + " " + std::to_string(bytesWritten));
    }
    void PrepareForNativePlugin() override { Log("PrepareForNativePlugin"); }
    void ResumeAfterNativePlugin() override { Log("ResumeAfterNativePlugin"); }

    bool m_ProgramBound = true;
    bool m_FailReservations = false;

private:
    std::vector<std::string> m_Calls;
};
