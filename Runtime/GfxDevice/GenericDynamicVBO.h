#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

#include <cstdint>

class GfxBuffer;
class GfxDevice;

// The streaming buffer over the device's own buffers. In mode 1 every chunk of a frame takes a
// buffer of its own, sized exactly; in mode 2 the chunks of a frame follow one another in
// shared buffers of at least the minimum sizes, rounded up to powers of two. Buffers persist
// across frames and are replaced only when too small (or, in mode 1, of another size).
class GenericDynamicVBO : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, std::uint32_t bufferMode,
                      std::uint32_t minimumVertexBytes = 0, std::uint32_t minimumIndexBytes = 0);
    ~GenericDynamicVBO() override;

    void BeginFrameRegion(std::uint32_t frameNumber) override;
    DynamicVBOChunkInfo* GetChunkInfo(const DynamicVBOChunkHandle& handle, bool create) override;
    void* AllocateVertexSpace(std::uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void* AllocateIndexSpace(std::uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void DrawChunkRanges(const DynamicVBOChunkHandle& handle, std::uint32_t shaderChannels,
                         std::uint32_t chunkChannels, VertexDeclaration* declaration,
                         const DrawBufferRange* ranges, int rangeCount,
                         std::uint32_t stride) override;
    void EndChunkWrite(DynamicVBOChunkHandle& handle, std::uint32_t vertexCount,
                       std::uint32_t indexCount) override;

    std::uint32_t BufferCount(std::uint32_t target) const;

private:
    // One kind of buffer space: its buffers, where the frame writes and the minimum size.
    struct Space
    {
        explicit Space(std::uint32_t inTarget, std::uint32_t minimum);
        dynamic_array<GfxBuffer*> buffers;
        std::uint32_t writeOffset = 0;
        std::int32_t current = -1;
        std::uint32_t minimumSize = 0;
        std::uint32_t target;
    };
    void* AllocateSpace(Space& space, std::uint32_t bytes, std::uint32_t stride,
                        GfxBuffer*& chunkBuffer);
    bool EnsureBuffer(Space& space, std::uint32_t index, std::uint32_t size);

    GfxDevice& m_Device;
    std::uint32_t m_Mode;
    Space m_Vertices;
    Space m_Indices;
};
