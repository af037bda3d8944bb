#pragma once

#include "Platform/Metal/MTLObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxStateDescriptions.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CAMetalDrawable;
class CAMetalLayer;
class GpuProgramMetal;
class MTLBuffer;
class MTLCommandBuffer;
class MTLCommandQueue;
class MTLComputeCommandEncoder;
class MTLComputePipelineState;
class MTLDepthStencilState;
class MTLDevice;
class MTLRenderCommandEncoder;
class MTLRenderPipelineState;
class MTLSamplerState;
class MTLTexture;
struct GraphicsCaps;
struct MetalComputeProgram;
struct ComputeBufferMetal;

// The process's Metal device while a Metal back end exists (null otherwise).
MTLDevice* CurrentMetalDevice();

// Fills the capabilities for the Metal device.
void InitializeMetalCaps(GraphicsCaps& caps, MTLDevice* device);

// A render surface of the Metal device: the base record and its textures.
struct RenderSurfaceMetal
{
    RenderSurfaceBase base;
    // The texture drawn into (multisampled when the surface has more than one sample).
    MTLTexture* texture;
    // The single-sampled texture a multisampled colour surface resolves into.
    MTLTexture* resolveTexture;
    // The separate stencil texture of a depth surface with stencil.
    MTLTexture* stencilTexture;
    std::int32_t format;
};

// A texture of the device, as the texture-id map holds it.
struct TextureMetal
{
    MTLTexture* texture = nullptr;
    TextureDimension dimension = kTexDim2D;
    GfxSamplerSettings sampler;
    // Set when the texture belongs to a render surface (the surface owns it).
    bool borrowed = false;
};

// The Metal back end: renders through the process's Metal device, one command buffer per
// frame, with at most four frames in flight. Renderer id 16.
class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    GfxDeviceMetal(MTLDevice* device);
    ~GfxDeviceMetal() override;

    // The size of the back buffer's drawables (the display surface sets it; 640 x 480 until).
    void SetBackBufferSize(int width, int height);
    // The display layer the back buffer draws into.
    CAMetalLayer* DisplayLayer() const { return m_Layer; }
    // The work encoded so far is committed and waited for.
    void SubmitAndWait();
    // A render surface around textures the display surfaces own: the record draws into
    // `texture` and keeps `second` as its resolve texture (colour) or stencil texture (depth),
    // each retained, the ones kept before released. A colour texture is registered under the
    // record's texture id (a new one when it has none). Null textures leave a record without
    // storage.
    void SetSurfaceTextures(RenderSurfaceBase* surface, MTLTexture* texture, MTLTexture* second);
    // The command buffer being recorded (begun when there is none): the display surfaces
    // schedule their drawables' presentation on it.
    MTLCommandBuffer* CurrentCommandBuffer() { return EnsureCommandBuffer(); }

    // --- Device core ----------------------------------------------------------------------
    void ResetCachedState() override;
    void SetProjectionFlip(bool flip) override;
    void SetWireframeFill(bool wireframe) override;
    bool GetWireframeFill() const override { return m_Wireframe; }
    void SetLinearToSrgbWrite(bool enabled) override { m_SrgbWrite = enabled; }
    bool GetLinearToSrgbWrite() const override { return m_SrgbWrite; }
    void SetInvertedFrontFace(bool inverted) override;
    void OverrideCullMode(int cullMode) override;
    void SetMirroredWinding(bool mirrored) override;
    void SetGlobalDepthOffset(float depthBias, float slopeDepthBias) override;
    int CanStartFrame() const override { return 1; }
    bool IsDeviceUsable() const override { return true; }
    void OpenFrame() override;
    void CloseFrame() override;
    void PresentBackBuffer() override;
    void FinishCommands() override {}
    void RecreateDeviceObjects() override {}
    int QueryZero215() const override { return 0; }
    int SetTargetDisplay(int) override { return 0; }
    void ThreadableHook230(bool) override {}
    void* NativeDeviceHandle() const override;
    void* NativeTextureHandle(TextureID texture) const override;
    void SetProgramDebugName(GpuProgram* program, const char* name) override;
    void* MetalHook232() { return nullptr; }
    void* MetalHook233() { return nullptr; }
    void* MetalHook234() { return nullptr; }
    void* MetalHook235() { return nullptr; }

    // --- Render state ---------------------------------------------------------------------
    void ClearTarget(std::uint32_t clearFlags, const float color[4], float depth,
                     std::uint32_t stencil) override;
    const DeviceBlendState* MakeBlendStateObject(const GfxBlendState& state) override;
    const DeviceDepthState* MakeDepthStateObject(const GfxDepthState& state) override;
    const DeviceStencilState* MakeStencilStateObject(const GfxStencilState& state) override;
    const DeviceRasterState* MakeRasterStateObject(const GfxRasterState& state) override;
    void BindBlendStateObject(const DeviceBlendState* state) override;
    void BindRasterStateObject(const DeviceRasterState* state) override;
    void BindDepthStateObject(const DeviceDepthState* state) override;
    void BindStencilStateObject(const DeviceStencilState* state, int stencilRef) override;
    void SetViewportRect(const RectInt& rect) override;
    RectInt GetViewportRect() const override { return m_Viewport; }
    void SetScissorRectOn(const RectInt& rect) override;
    void SetScissorOff() override;
    bool IsScissorOn() const override { return m_ScissorOn; }
    RectInt GetScissorRect() const override { return m_Scissor; }

    // --- Textures -------------------------------------------------------------------------
    void BindTextures(ShaderStage stage, int count, const GfxTextureBinding* textures) override;
    void ApplySamplerSettings(TextureID texture, TextureDimension dimension,
                              const GfxSamplerSettings& settings) override;
    void LoadTexture2DLevels(TextureID texture, const TextureUploadDesc& upload) override;
    void UploadTextureSubRect(TextureID texture, int mipLevel, const RectInt& rect,
                              const TextureUploadDesc& upload) override;
    void LoadTextureCubeFaces(TextureID texture, const TextureUploadDesc& upload) override;
    void LoadTexture3DLevels(TextureID texture, const TextureUploadDesc& upload) override;
    void LoadTexture2DArrayLevels(TextureID texture, const TextureUploadDesc& upload) override;
    void DropTexture(TextureID texture) override;
    void CopyTextureWhole(TextureID source, TextureID destination) override;
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip,
                           const RectInt& sourceRect, TextureID destination,
                           int destinationElement, int destinationMip, int destinationX,
                           int destinationY) override;
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip,
                            TextureID destination, int destinationElement,
                            int destinationMip) override;

    // --- Render targets, readback ---------------------------------------------------------
    void BindRenderTargets(const RenderTargetSetup& setup) override;
    void ResolveColorSurfaceInto(RenderSurfaceBase* source,
                                 RenderSurfaceBase* destination) override;
    void DiscardSurfaceContents(RenderSurfaceBase* surface) override;
    RenderSurfaceBase* ActiveColorSurfaceAt(int index) const override;
    RenderSurfaceBase* ActiveDepthSurface() const override;
    int ActiveColorSurfaceCount() const override;
    std::size_t RenderSurfaceRecordSize(bool) const override { return sizeof(RenderSurfaceMetal); }
    bool CreateColorSurfaceObject(RenderSurfaceBase* surface, int colorFormat) override;
    bool CreateDepthSurfaceObject(RenderSurfaceBase* surface, int depthFormat) override;
    void DestroySurfaceObject(RenderSurfaceBase* surface) override;
    bool CaptureBackBufferPixels(int left, int bottom, int width, int height,
                                 std::uint8_t* rgba) override;
    bool ReadPixelsIntoImage(int left, int bottom, int width, int height, int destinationX,
                             int destinationY, ImageView& image) override;
    void CopyTargetToTexture(TextureID texture, TextureDimension dimension, int format,
                             int mipLevel, const RectInt& sourceRect, int destinationX,
                             int destinationY) override;
    // Reads a rectangle (top-left origin) of a texture's level 0 as RGBA8, top row first,
    // after the work encoded so far has run. False for formats other than 8-bit RGBA/BGRA.
    bool ReadTexturePixels(MTLTexture* texture, int x, int y, int width, int height,
                           std::uint8_t* rgba);

    // --- Buffers --------------------------------------------------------------------------
    GfxBuffer* MakeGfxBuffer(const GfxBufferDesc& desc, const void* initialData) override;
    void UpdateGfxBuffer(GfxBuffer* buffer, const void* data, std::uint32_t offset,
                         std::uint32_t size) override;
    void* BeginBufferWrite(GfxBuffer* buffer, std::uint32_t offset, std::uint32_t size) override;
    void UnmapGfxBuffer(GfxBuffer* buffer, std::uint32_t offset,
                        std::uint32_t bytesWritten) override;
    void DestroyGfxBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* LookupVertexDeclaration(const VertexChannelsInfo& channels) override;
    DynamicVBO* MakeDynamicVBO() override;
    void* NativeVertexBufferHandle(GfxBuffer* buffer) const override;
    void* NativeIndexBufferHandle(GfxBuffer* buffer) const override;

    // --- Programs, constants, draws -------------------------------------------------------
    void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const parameters[kShaderStageCount],
                              const ShaderPropertySheet* properties,
                              const ShaderPropertySheet* globals = nullptr) override;
    void BindShaderProgramsThreadable(
        GpuProgram* const programs[kShaderStageCount],
        const GpuProgramParameters* const parameters[kShaderStageCount],
        const std::uint8_t* const valueStreams[kShaderStageCount]) override;
    void ApplyPropertySheet(const ShaderPropertySheet& sheet) override;
    bool IsProgramStageActive(ShaderStage stage) const override;
    void ReleaseSubProgram(ShaderSubProgram*) override {}
    void ReleaseGpuProgram(GpuProgram* program) override;
    void PrepareDrawConstants() override;
    void DrawBufferRanges(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers,
                          const std::uint32_t* strides, int vertexStreamCount,
                          const DrawBufferRange* ranges, int rangeCount,
                          VertexDeclaration* declaration) override;
    void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawProceduralIndexed(GfxBuffer* indexBuffer, GfxPrimitiveType topology, int indexCount,
                               int instanceCount) override;

    // --- Compute --------------------------------------------------------------------------
    void MakeComputeBuffer(ComputeBufferID buffer, std::uint32_t count, std::uint32_t stride,
                           std::uint32_t flags) override;
    void DropComputeBuffer(ComputeBufferID buffer) override;
    void WriteComputeBuffer(ComputeBufferID buffer, const void* data, std::uint32_t size) override;
    void ReadComputeBuffer(ComputeBufferID buffer, void* destination, std::uint32_t size) override;
    void* NativeComputeBufferHandle(ComputeBufferID buffer) const override;
    // Compute programs are the program bytes of a kernel: {source offset S, entry name, text}.
    ComputeProgram* BuildComputeProgram(const std::uint8_t* code, std::size_t codeSize) override;
    void DropComputeProgram(ComputeProgram* program) override;
    void BindRandomWriteBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() const override { return m_HighestRandomWrite >= 0; }
    void BindComputeProgram(ComputeProgram* program) override;
    void BindComputeResources(ComputeProgram* program, const ComputeResourceBindings& resources) override;
    // The blocks go into the constant pages, one region for all, bound at their buffer indices.
    void FillComputeConstantBuffers(ComputeProgram* program, unsigned count, GfxBuffer* const* buffers,
                                    const void* const* data, const std::uint32_t* sizes,
                                    const std::int32_t* bindIndices) override;
    void DispatchCompute(ComputeProgram* program, int groupsX, int groupsY, int groupsZ) override;
    // The GPU reads the group counts from the buffer where the device has indirect dispatch
    // (family 3); elsewhere they are read from the buffer's contents now.
    void DispatchComputeIndirect(ComputeProgram* program, ComputeBufferID argumentsBuffer,
                                 std::uint32_t argumentsOffset) override;

    // For tests and benchmarks: the pipeline cache's size, and its look-up by the current
    // draw's key (creating on a miss).
    std::size_t PipelineCacheSize() const { return m_Pipelines.size(); }
    // The render pass being encoded, or null.
    MTLRenderCommandEncoder* CurrentRenderEncoder() const { return m_Encoder; }

    // What the state objects hold; interned per description.
    struct BlendStateMetal
    {
        DeviceBlendState base;
        GfxBlendState desc;
    };
    struct DepthStateMetal
    {
        DeviceDepthState base;
        GfxDepthState desc;
    };
    struct StencilStateMetal
    {
        DeviceStencilState base;
        GfxStencilState desc;
    };
    struct RasterStateMetal
    {
        DeviceRasterState base;
        GfxRasterState desc;
    };

    // The bytes that pick a render pipeline.
    struct PipelineKey
    {
        const GpuProgram* vertex;
        const GpuProgram* fragment;
        const VertexDeclaration* declaration;
        GfxBlendState blend;
        std::uint32_t channelMask;
        std::uint32_t colorFormats[kMaxSupportedRenderTargets];
        std::uint32_t depthFormat;
        std::uint32_t stencilFormat;
        std::uint8_t strides[4];
        std::uint8_t sampleCount;
        std::uint8_t firstStream;
        std::uint8_t defaultStream;
        std::uint8_t topologyClass;
    };
    struct KeyLess
    {
        template <class Key>
        bool operator()(const Key& a, const Key& b) const
        {
            return std::memcmp(&a, &b, sizeof(Key)) < 0;
        }
    };
    // The pipeline of a key: from the cache, else built and cached (null kept after a failure).
    MTLRenderPipelineState* LookUpPipeline(const PipelineKey& key);
    // The key of a draw with the current programs, states and targets.
    bool MakePipelineKey(const VertexDeclaration* declaration, const std::uint32_t* strides,
                         int streamCount, GfxPrimitiveType topology, PipelineKey& key) const;

private:
    struct DepthStencilKey
    {
        GfxDepthState depth;
        GfxStencilState stencil;
    };
    struct ConstantBufferShadow
    {
        std::int32_t index = 0;
        std::vector<std::uint8_t> bytes;
    };
    struct StageBinding
    {
        GpuProgramMetal* program = nullptr;
        const GpuProgramParameters* parameters = nullptr;
        std::vector<ConstantBufferShadow> buffers;
        // Per built-in matrix: buffer slot in `buffers` and byte offset, -1 when unused.
        std::int32_t matrixBuffer[6] = {-1, -1, -1, -1, -1, -1};
        std::int32_t matrixOffset[6] = {};
        GfxTextureBinding textures[32] = {};
        std::uint32_t textureMask = 0;
    };

    // Frames and passes.
    MTLCommandBuffer* EnsureCommandBuffer();
    MTLRenderCommandEncoder* EnsureRenderPass();
    // The next draw sets pipeline, depth-stencil, raster state and textures again.
    void ForgetEncoderState();
    void EndEncoding();
    void CommitCommandBuffer(bool present);
    MTLTexture* BackBufferTexture();
    MTLTexture* SurfaceTexture(RenderSurfaceBase* surface) const;
    // A surface's own texture; the device's drawable for a back-buffer surface without one.
    MTLTexture* ColorTargetTexture(RenderSurfaceBase* surface);
    bool IsOwnBackBuffer(const RenderSurfaceBase* surface) const
    {
        return surface == &m_BackBufferColorRecord.base || surface == &m_BackBufferDepthRecord.base;
    }
    // The surface a pass draws into for a bound one: the own back-buffer records stand for the
    // main display's surfaces once the shell has them (with storage).
    RenderSurfaceBase* DisplaySurfaceFor(RenderSurfaceBase* surface) const;
    void ApplyViewportAndScissor();
    int TargetHeight() const;
    // The top row, in the current target's memory, of a band of rows given from the bottom.
    int TopRowOf(int bottom, int height) const;
    int TargetWidth() const;
    bool ClearByDrawing(std::uint32_t clearFlags, const float color[4], float depth,
                        std::uint32_t stencil);

    // Draw state.
    bool PrepareDrawState(const VertexDeclaration* declaration, GfxBuffer* const* streams,
                          const std::uint32_t* strides, int streamCount,
                          GfxPrimitiveType topology);
    void ApplyRasterState();
    MTLDepthStencilState* LookUpDepthStencil();
    MTLSamplerState* LookUpSampler(const GfxSamplerSettings& settings);
    void ApplyProgramValues(StageBinding& binding, const std::uint8_t* stream, std::size_t size);
    void WriteBuiltinMatrix(int slot, const Matrix4x4f& matrix);
    void BindStageTextures(int stage);
    void BindConstantBlocks();
    void CountConstantBytesPerDraw();
    // Memory for one draw's constants in a shared page; the page's buffer and offset.
    std::uint8_t* AllocateConstants(std::uint32_t size, MTLBuffer*& buffer, std::uint32_t& offset);
    void RecyclePagesOf(MTLCommandBuffer* commandBuffer);
    TextureMetal* FindTexture(TextureID texture) const;
    TextureMetal& TextureRecord(TextureID texture);
    MTLTexture* MakeTexture(TextureID id, int type, int format, int width, int height, int depth,
                            int mipCount, int arrayLength, TextureDimension dimension);
    void LoadLevels(TextureID texture, TextureDimension dimension, const TextureUploadDesc& upload,
                    int faces);
    // Sets the bound kernel's pipeline on the compute encoder; false without a bound kernel.
    bool ApplyComputePipeline();
    void BindComputeTexture(TextureID texture, std::uint32_t unit);
    void BindComputeBufferToCompute(ComputeBufferID buffer, std::uint32_t index);
    void CountDraw(GfxPrimitiveType topology, std::uint32_t count, std::uint32_t instances,
                   bool firstOfBatch);

    MTLDevice* m_Metal = nullptr;
    MTLCommandQueue* m_Queue = nullptr;
    CAMetalLayer* m_Layer = nullptr;
    CAMetalDrawable* m_Drawable = nullptr;
    MTLCommandBuffer* m_CommandBuffer = nullptr;
    MTLRenderCommandEncoder* m_Encoder = nullptr;
    MTLTexture* m_BackBufferDepth = nullptr;
    RenderSurfaceMetal m_BackBufferColorRecord{};
    RenderSurfaceMetal m_BackBufferDepthRecord{};
    int m_BackBufferWidth = 640;
    int m_BackBufferHeight = 480;

    // Frames in flight: a frame waits while four are queued.
    std::mutex m_FrameMutex;
    std::condition_variable m_FrameDone;
    int m_FramesInFlight = 0;
    std::atomic<int> m_FrameCounter{1};
    // The command buffer being recorded, and the last one the GPU has finished (they finish in
    // order); buffers written while the GPU may still read them are given new memory.
    std::uint64_t m_SubmitSerial = 1;
    std::atomic<std::uint64_t> m_CompletedSerial{0};

    RenderTargetSetup m_Targets;
    // Clears waiting for the next pass to begin (load actions).
    std::uint32_t m_PendingClear = 0;
    float m_ClearColor[4] = {0, 0, 0, 1};
    float m_ClearDepth = 1.0f;
    std::uint32_t m_ClearStencil = 0;

    RectInt m_Viewport;
    RectInt m_Scissor;
    bool m_ScissorOn = false;
    bool m_Wireframe = false;
    bool m_SrgbWrite = false;
    bool m_MirroredWinding = false;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    bool m_TexturesDirty = true;
    std::uint32_t m_StencilRef = 0;
    std::uint32_t m_PendingStencilRef = 0;

    const BlendStateMetal* m_Blend = nullptr;
    const DepthStateMetal* m_Depth = nullptr;
    const StencilStateMetal* m_Stencil = nullptr;
    const RasterStateMetal* m_Raster = nullptr;
    std::map<GfxBlendState, std::unique_ptr<BlendStateMetal>, KeyLess> m_BlendStates;
    std::map<GfxDepthState, std::unique_ptr<DepthStateMetal>, KeyLess> m_DepthStates;
    std::map<GfxStencilState, std::unique_ptr<StencilStateMetal>, KeyLess> m_StencilStates;
    std::map<GfxRasterState, std::unique_ptr<RasterStateMetal>, KeyLess> m_RasterStates;

    std::map<PipelineKey, MTLRenderPipelineState*, KeyLess> m_Pipelines;
    std::map<DepthStencilKey, MTLDepthStencilState*, KeyLess> m_DepthStencils;
    std::map<GfxSamplerSettings, MTLSamplerState*, KeyLess> m_Samplers;
    MTLRenderPipelineState* m_CurrentPipeline = nullptr;
    MTLDepthStencilState* m_CurrentDepthStencil = nullptr;

    StageBinding m_Stages[2];
    // The aligned size of every constant block the bound programs read: what each draw takes
    // from the constant pages.
    std::uint32_t m_ConstantBytesPerDraw = 0;
    // The built-in clear programs (made on first use) and whether a clear is being drawn: its
    // matrices are its own, not the device's.
    GpuProgramMetal* m_ClearPrograms[2] = {};
    bool m_DrawingClear = false;
    MTLBuffer* m_DefaultAttributes = nullptr;

    // Constant pages: the one being filled, those the current command buffer uses, free ones.
    static constexpr std::uint32_t kConstantPageSize = 256 * 1024;
    MTLBuffer* m_ConstantPage = nullptr;
    std::uint32_t m_ConstantOffset = 0;
    std::vector<MTLBuffer*> m_PagesInUse;
    std::mutex m_PageMutex;
    std::vector<MTLBuffer*> m_FreePages;
    std::uint32_t m_ConstantAlignment = 256;
    std::uint32_t AlignConstants(std::uint32_t size) const
    {
        return (size + m_ConstantAlignment - 1) / m_ConstantAlignment * m_ConstantAlignment;
    }

    std::map<TextureID, std::unique_ptr<TextureMetal>> m_Textures;
    std::unique_ptr<std::map<VertexChannelsInfo, std::unique_ptr<VertexDeclaration>, KeyLess>>
        m_Declarations;
    std::map<ComputeBufferID, MTLBuffer*> m_ComputeBuffers;
    ComputeBufferID m_RandomWriteBuffers[8] = {};
    int m_HighestRandomWrite = -1;
    MTLComputeCommandEncoder* m_ComputeEncoder = nullptr;
    ComputeProgram* m_BoundComputeProgram = nullptr;
    MTLComputePipelineState* m_CurrentComputePipeline = nullptr;
};

// The device factory's entry for renderer id 16: null, with the cause printed, when the system
// offers no Metal device.
GfxDevice* CreateGfxDeviceMetal();
