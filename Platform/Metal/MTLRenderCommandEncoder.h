#pragma once

#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/MTLTypes.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

class MTLBuffer;
class MTLCommandBuffer;
class MTLDepthStencilState;
class MTLRenderPassDescriptor;
class MTLRenderPipelineState;
class MTLSamplerState;
class MTLTexture;

enum MTLPrimitiveType : NSUInteger
{
    MTLPrimitiveTypePoint = 0,
    MTLPrimitiveTypeLine = 1,
    MTLPrimitiveTypeLineStrip = 2,
    MTLPrimitiveTypeTriangle = 3,
    MTLPrimitiveTypeTriangleStrip = 4,
};

enum MTLIndexType : NSUInteger
{
    MTLIndexTypeUInt16 = 0,
    MTLIndexTypeUInt32 = 1,
};

enum MTLCullMode : NSUInteger
{
    MTLCullModeNone = 0,
    MTLCullModeFront = 1,
    MTLCullModeBack = 2,
};

enum MTLWinding : NSUInteger
{
    MTLWindingClockwise = 0,
    MTLWindingCounterClockwise = 1,
};

enum MTLTriangleFillMode : NSUInteger
{
    MTLTriangleFillModeFill = 0,
    MTLTriangleFillModeLines = 1,
};

// One render pass: its attachments are loaded (kept, cleared or left undefined) when it is
// made, and stored or resolved when encoding ends. Between the two it draws with the pipeline
// and the buffers and textures bound at the stages' indices.
class MTLRenderCommandEncoder : public MTLObject
{
public:
    // Null, with the cause printed, for a pass without attachments or with unusable ones.
    static MTLRenderCommandEncoder* Create(MTLCommandBuffer* commandBuffer,
                                           const MTLRenderPassDescriptor& descriptor);

    // Top-left origin, depth 0 to 1; the whole target until set.
    void setViewport(MTLViewport viewport);
    MTLViewport Viewport() const { return m_Viewport; }
    void setScissorRect(MTLScissorRect rect);
    void setCullMode(MTLCullMode mode);
    void setFrontFacingWinding(MTLWinding winding);
    // Lines draws the edges of triangles; on a device without dynamic polygon modes the
    // triangles stay filled, reported once per encoder.
    void setTriangleFillMode(MTLTriangleFillMode mode);
    void setRenderPipelineState(MTLRenderPipelineState* state);
    // Null: no depth or stencil test, as at the start of the pass.
    void setDepthStencilState(MTLDepthStencilState* state);
    void setStencilReferenceValue(uint32_t value);
    void setDepthBias(float depthBias, float slopeScale, float clamp);
    void setVertexBuffer(MTLBuffer* buffer, NSUInteger offset, NSUInteger index);
    void setFragmentBuffer(MTLBuffer* buffer, NSUInteger offset, NSUInteger index);
    void setVertexTexture(MTLTexture* texture, NSUInteger index);
    void setFragmentTexture(MTLTexture* texture, NSUInteger index);
    void setVertexSamplerState(MTLSamplerState* sampler, NSUInteger index);
    void setFragmentSamplerState(MTLSamplerState* sampler, NSUInteger index);

    // Draws are skipped, with the cause printed, without a pipeline or with something the
    // pipeline reads left unbound.
    void drawPrimitives(MTLPrimitiveType type, NSUInteger vertexStart, NSUInteger vertexCount,
                        NSUInteger instanceCount = 1);
    void drawIndexedPrimitives(MTLPrimitiveType type, NSUInteger indexCount, MTLIndexType indexType,
                               MTLBuffer* indexBuffer, NSUInteger indexBufferOffset,
                               NSUInteger instanceCount = 1);
    void endEncoding();

private:
    friend class MTLParallelRenderCommandEncoder;
    using Call = std::function<void(MTLRenderCommandEncoder&)>;

    // A sub-encoder of a parallel pass covering `whole`: it keeps its calls, which the pass
    // replays in the order its sub-encoders were made.
    static MTLRenderCommandEncoder* CreateSubEncoder(MTLCommandBuffer* commandBuffer, MTLViewport whole);

    explicit MTLRenderCommandEncoder(MTLCommandBuffer* commandBuffer);
    ~MTLRenderCommandEncoder() override;
    bool Begin(const MTLRenderPassDescriptor& descriptor);
    // True when the call was kept for a replay (a sub-encoder, which also keeps the object
    // the call uses alive until then), false when it is to run now. On a pass's own encoder
    // no call object is made, so binding and drawing allocate nothing.
    template <typename Function>
    bool Defer(Function&& function, MTLObject* uses = nullptr)
    {
        return m_IsSubEncoder && KeepCall(Call(std::forward<Function>(function)), uses);
    }
    bool KeepCall(Call call, MTLObject* uses);
    // Runs a sub-encoder's calls on this pass from the state a new encoder starts with.
    void Replay(const std::vector<Call>& calls);
    // Copies the stencil of one level and slice between a stencil texture and a depth texture
    // that holds stencil, inside the command buffer.
    void CopyStencil(MTLTexture* from, NSUInteger fromLevel, NSUInteger fromSlice, MTLTexture* to,
                     NSUInteger toLevel, NSUInteger toSlice);
    bool PrepareDraw(MTLPrimitiveType type);
    bool PushBindings();
    void ApplyDepthStencil(void* commands) const;
    void ApplyFillMode(void* commands);

    static constexpr int kStages = 2;
    static constexpr int kBufferSlots = 31;
    static constexpr int kTextureSlots = 32;
    static constexpr int kSamplerSlots = 16;
    struct BufferBinding
    {
        MTLBuffer* buffer = nullptr;
        NSUInteger offset = 0;
    };

    MTLCommandBuffer* m_CommandBuffer;
    bool m_IsSubEncoder = false;
    uint32_t m_WholeWidth = 0, m_WholeHeight = 0;
    std::vector<Call> m_Calls;
    // What a sub-encoder's calls use, kept until the pass took them over.
    std::vector<MTLRef<MTLObject>> m_Kept;
    MTLTriangleFillMode m_FillMode = MTLTriangleFillModeFill;
    bool m_FillModeReported = false;
    MTLViewport m_Viewport;
    MTLScissorRect m_Scissor;
    MTLCullMode m_CullMode = MTLCullModeNone;
    MTLWinding m_Winding = MTLWindingClockwise;
    MTLRenderPipelineState* m_Pipeline = nullptr;
    MTLDepthStencilState* m_DepthStencil = nullptr;
    uint32_t m_StencilReference = 0;
    float m_DepthBias = 0, m_SlopeScale = 0, m_BiasClamp = 0;
    bool m_PipelineBound = false;
    // The fixed-function state and vertex buffers the last draw recorded; a draw records only
    // what changed since, as per-draw state changes cost the driver.
    struct RecordedState
    {
        MTLViewport viewport;
        MTLScissorRect scissor;
        MTLCullMode cullMode = MTLCullModeNone;
        MTLWinding winding = MTLWindingClockwise;
        MTLPrimitiveType topology = MTLPrimitiveTypeTriangle;
        MTLTriangleFillMode fillMode = MTLTriangleFillModeFill;
        float depthBias = 0, slopeScale = 0, biasClamp = 0;
        const MTLDepthStencilState* depthStencil = nullptr;
        uint32_t stencilReference = 0;
        std::array<BufferBinding, kBufferSlots> vertexBuffers{};
    };
    RecordedState m_Recorded;
    bool m_RecordedValid = false;
    std::array<std::array<BufferBinding, kBufferSlots>, kStages> m_Buffers{};
    std::array<std::array<MTLTexture*, kTextureSlots>, kStages> m_Textures{};
    std::array<std::array<MTLSamplerState*, kSamplerSlots>, kStages> m_Samplers{};
    bool m_Ended = true;
    // A separate stencil texture rendered in the depth texture's stencil, stored back at the end.
    MTLTexture* m_StoreStencilTo = nullptr;
    MTLTexture* m_StencilHolder = nullptr;
    NSUInteger m_StencilLevel = 0, m_StencilSlice = 0, m_HolderLevel = 0, m_HolderSlice = 0;
};
