#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ContextMapGLES;
class GlslGpuProgramGLES;
class GpuProgramParameters;
class FramebufferGLES;
class VertexDeclaration;
class DataBufferGLES;
class VertexDeclarationCacheGLES;
struct ContextRecordGLES;
struct ComputeBufferGLES;
struct TextureGLES;

// The matrices a program may take as built-ins, by slot.
enum BuiltinMatrixSlotGLES
{
    kBuiltinMatrixObjectToWorld,
    kBuiltinMatrixWorldToObject,
    kBuiltinMatrixView,
    kBuiltinMatrixInverseView,
    kBuiltinMatrixProjection,
    kBuiltinMatrixViewProjection,
    kBuiltinMatrixSlotCount
};

// Where the bound program takes one built-in matrix: its uniform location, -1 when it does not,
// or the constant buffer record (-1: none) and byte offset of the block member.
struct BuiltinMatrixSlot
{
    int location = -1;
    int buffer = -1;
    int offset = 0;
};

// The OpenGL ES back end of the device interface. It draws on the context that the platform
// layer makes (or that is current when it starts), through its own call layer. Renderer ids 8
// (ES 2.0), 11 (ES 3.x) and 17 (desktop OpenGL core).
class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // Makes the master context for the level, brings up the call layer and the default state.
    // False when no context could be had.
    bool Init(int level);

    CallLayerGLES& Api() { return m_Api; }
    const CallLayerGLES& Api() const { return m_Api; }
    DeviceStateGLES& State() { return m_State; }
    const DeviceStateGLES& State() const { return m_State; }
    ContextMapGLES* Contexts() const { return m_Context.get(); }

    // --- Device core ----------------------------------------------------------------------
    void ResetCachedState() override;
    void PrepareForNativePlugin() override;
    void ResumeAfterNativePlugin() override;
    int GetContextApiLevel() const override;
    void SetProjectionFlip(bool) override {}
    void SetWireframeFill(bool) override {}
    bool GetWireframeFill() const override { return false; }
    void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const parameters[kShaderStageCount],
                              const ShaderPropertySheet* properties,
                              const ShaderPropertySheet* globals = nullptr) override;
    int CanStartFrame() const override { return 1; }
    void OpenFrame() override;
    void CloseFrame() override;
    void PresentBackBuffer() override;
    bool IsDeviceUsable() const override;
    bool TryRecoverDevice() override;
    void FlushCommands() override;
    void FinishCommands() override;
    void AcquireContextOwnership() override;
    void ReleaseContextOwnership() override;
    void FinishDrawCall() override {}
    void SwitchRenderContext(GfxContextSwitchCallback callback) override;
    // Adopts the context of the handle (ContextMapGLES::kMainContext: the master context).
    void SwitchToContext(void* handle);
    void SetTextureDebugName(TextureID texture, const char* name) override;
    void SetSurfaceDebugName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferDebugName(GfxBuffer* buffer, const char* name) override;
    void SetProgramDebugName(GpuProgram* program, const char* name) override;
    void RecreateDeviceObjects() override;
    int GetDefaultRenderTextureFormat() const override;
    int GetDefaultHdrRenderTextureFormat() const override;
    void* NativeTextureHandle(TextureID texture) const override;
    void* NativeVertexBufferHandle(GfxBuffer* buffer) const override;
    void* NativeIndexBufferHandle(GfxBuffer* buffer) const override;
    void* NativeComputeBufferHandle(ComputeBufferID buffer) const override;
    void SetActiveStereoEye(int eye) override;
    void ClearStereoEyeSelection() override;
    void SetSinglePassStereoMode(int) override {}
    int QueryZero215() const override { return 0; }
    int SetTargetDisplay(int) override { return 0; }
    void ThreadableHook230(bool) override {}

    // --- Render state ---------------------------------------------------------------------
    void ClearTarget(std::uint32_t clearFlags, const float color[4], float depth,
                     std::uint32_t stencil) override;
    void IssueBlendBarrier() override;
    const DeviceBlendState* MakeBlendStateObject(const GfxBlendState& state) override;
    const DeviceDepthState* MakeDepthStateObject(const GfxDepthState& state) override;
    const DeviceStencilState* MakeStencilStateObject(const GfxStencilState& state) override;
    const DeviceRasterState* MakeRasterStateObject(const GfxRasterState& state) override;
    void BindBlendStateObject(const DeviceBlendState* state) override;
    void BindRasterStateObject(const DeviceRasterState* state) override;
    void BindDepthStateObject(const DeviceDepthState* state) override;
    void BindStencilStateObject(const DeviceStencilState* state, int stencilRef) override;
    void SetLinearToSrgbWrite(bool enabled) override;
    bool GetLinearToSrgbWrite() const override { return false; }
    void SetInvertedFrontFace(bool inverted) override;
    void OverrideCullMode(int cullMode) override;
    void SetMirroredWinding(bool mirrored) override;
    void SetViewportRect(const RectInt& rect) override;
    RectInt GetViewportRect() const override;
    void SetScissorRectOn(const RectInt& rect) override;
    void SetScissorOff() override;
    bool IsScissorOn() const override { return m_State.scissorEnabled; }
    RectInt GetScissorRect() const override;
    // The clear of a load action: forces colour, depth and stencil writes for what it clears.
    void ClearWithState(bool clearColor, bool clearDepth, bool clearStencil, const float color[4],
                        float depth, int stencil);

    // --- Textures -------------------------------------------------------------------------
    void BindTextures(ShaderStage stage, int count, const GfxTextureBinding* textures) override;
    void ApplySamplerSettings(TextureID texture, TextureDimension dimension,
                              const GfxSamplerSettings& settings) override;
    void LoadTexture2DLevels(TextureID texture, const TextureUploadDesc& upload) override;
    void UploadTextureSubRect(TextureID texture, int mipLevel, const RectInt& rect,
                              const TextureUploadDesc& upload) override;
    void LoadTextureCubeFaces(TextureID texture, const TextureUploadDesc& upload) override;
    void LoadTexture3DLevels(TextureID texture, const TextureUploadDesc& upload) override;
    void DropTexture(TextureID texture) override;
    void LoadTexture2DArrayLevels(TextureID texture, const TextureUploadDesc& upload) override;
    void LoadTextureCubeArrayLevels(TextureID texture, const TextureUploadDesc& upload) override;
    void AttachNativeTexture(TextureID texture, void* nativeTexture,
                             TextureDimension dimension) override;
    bool DetachNativeTexture(TextureID texture) override;
    void GenerateSurfaceMips(RenderSurfaceBase* surface) override;
    void CopyTextureWhole(TextureID source, TextureID destination) override;
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip,
                            TextureID destination, int destinationElement,
                            int destinationMip) override;
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip,
                           const RectInt& sourceRect, TextureID destination,
                           int destinationElement, int destinationMip, int destinationX,
                           int destinationY) override;
    SparseTextureTileSize MakeSparseTexture(TextureID texture, int width, int height, int format,
                                            int mipCount) override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mipLevel,
                                 const std::uint8_t* data, int dataSize, int rowPitch) override;
    // Surfaces whose mipmaps are made again when rendering into them ends.
    void QueueMipmapRegeneration(RenderSurfaceBase* surface);
    void GenerateQueuedMipmapsGLES();
    void RemoveFromMipmapQueue(RenderSurfaceBase* surface);
    std::size_t QueuedMipmapCount() const { return m_PendingMipSurfaces.size(); }

    // --- Render targets, resolves, copies, readback ---------------------------------------
    void ResolveColorSurfaceInto(RenderSurfaceBase* source,
                                 RenderSurfaceBase* destination) override;
    void DiscardSurfaceContents(RenderSurfaceBase* surface) override;
    RenderSurfaceBase* ActiveColorSurfaceAt(int index) const override;
    RenderSurfaceBase* ActiveDepthSurface() const override;
    int ActiveColorSurfaceCount() const override;
    std::size_t RenderSurfaceRecordSize(bool colorSurface) const override;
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
    void BindRenderTargets(const RenderTargetSetup& setup) override;
    void ResolveDepthSurfaceInto(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void InstallBackBufferSurfaces(const RenderSurfaceBase* color,
                                   const RenderSurfaceBase* depth) override;
    void AliasSurfaceObject(RenderSurfaceBase* surface, TextureID newTexture) override;
    // The render targets of the current context.
    FramebufferGLES& Targets();

    // --- Buffers and vertex declarations --------------------------------------------------
    GfxBuffer* MakeGfxBuffer(const GfxBufferDesc& desc, const void* initialData) override;
    void UpdateGfxBuffer(GfxBuffer* buffer, const void* data, std::uint32_t offset,
                         std::uint32_t size) override;
    void* BeginBufferWrite(GfxBuffer* buffer, std::uint32_t offset, std::uint32_t size) override;
    void UnmapGfxBuffer(GfxBuffer* buffer, std::uint32_t offset,
                        std::uint32_t bytesWritten) override;
    void DestroyGfxBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* LookupVertexDeclaration(const VertexChannelsInfo& channels) override;
    DynamicVBO* MakeDynamicVBO() override;

    // --- Programs, constants, draws -------------------------------------------------------
    void ApplyPropertySheet(const ShaderPropertySheet& sheet) override;
    bool IsProgramStageActive(ShaderStage stage) const override;
    void ReleaseSubProgram(ShaderSubProgram* subProgram) override;
    void StoreWorldMatrix(const Matrix4x4f& matrix) override;
    void DrawBufferRanges(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers,
                          const std::uint32_t* strides, int vertexStreamCount,
                          const DrawBufferRange* ranges, int rangeCount,
                          VertexDeclaration* declaration) override;
    void DrawFromBuffersIndirect(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers,
                                 const std::uint32_t* strides, int vertexStreamCount,
                                 VertexDeclaration* declaration, GfxPrimitiveType topology,
                                 ComputeBufferID argumentsBuffer,
                                 std::uint32_t argumentsOffset) override;
    void PrepareDrawConstants() override;
    void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argumentsBuffer,
                                std::uint32_t argumentsOffset) override;
    void DrawProceduralIndexedIndirect(GfxBuffer* indexBuffer, GfxPrimitiveType topology,
                                       ComputeBufferID argumentsBuffer,
                                       std::uint32_t argumentsOffset) override;
    void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawProceduralIndexed(GfxBuffer* indexBuffer, GfxPrimitiveType topology, int indexCount,
                               int instanceCount) override;
    void ReleaseGpuProgram(GpuProgram* program) override;
    // Keeps the bytes in the device's uniform buffer of that name and size; the next draw's
    // constants upload it.
    void UploadConstantBuffer(std::uint32_t id, std::uint32_t size, const void* data) override;
    void
    BindShaderProgramsThreadable(GpuProgram* const programs[kShaderStageCount],
                                 const GpuProgramParameters* const parameters[kShaderStageCount],
                                 const std::uint8_t* const valueStreams[kShaderStageCount]) override;

    // --- Compute --------------------------------------------------------------------------
    void MakeComputeBuffer(ComputeBufferID buffer, std::uint32_t count, std::uint32_t stride,
                           std::uint32_t flags) override;
    void DropComputeBuffer(ComputeBufferID buffer) override;
    void WriteComputeBuffer(ComputeBufferID buffer, const void* data, std::uint32_t size) override;
    void ReadComputeBuffer(ComputeBufferID buffer, void* destination, std::uint32_t size) override;
    ComputeProgram* BuildComputeProgram(const std::uint8_t* code, std::size_t codeSize) override;
    void DropComputeProgram(ComputeProgram* program) override;
    void ResolveComputeProgramResources(ComputeProgram* program,
                                        ComputeResourceBindings& resources) override;
    void SetComputeUniform(ComputeProgram* program, int location, std::uint32_t byteCount,
                           const void* data) override;
    void BindComputeProgram(ComputeProgram* program) override;
    void BindComputeResources(ComputeProgram* program,
                              const ComputeResourceBindings& resources) override;
    void DispatchCompute(ComputeProgram* program, int groupsX, int groupsY, int groupsZ) override;
    void DispatchComputeIndirect(ComputeProgram* program, ComputeBufferID argumentsBuffer,
                                 std::uint32_t argumentsOffset) override;

private:
    // Frees the texture records still in the texture-id map, deleting their GL textures while
    // the context is usable.
    void DestroyTexturesOfThisDevice();
    // Frees the GL buffers of compute buffers nobody dropped.
    void ReleaseComputeBuffers();
    // Creates the record's GL texture when it has none, then uploads every level.
    void LoadTextureLevels(TextureID texture, TextureDimension dimension,
                           const TextureUploadDesc& upload, std::int64_t layerStride, int width,
                           int height, int depth);
    // After a failed allocation: logs it and gives the texture a new GL name holding the 1 x 1
    // placeholder.
    void ReplaceWithPlaceholder(TextureID texture, TextureDimension dimension,
                                TextureGLES& record, int width, int height);
    // Deletes a GL texture, forgetting it on every unit the device's state records it on.
    void DeleteTextureOnUnits(std::uint32_t& name);
    bool ContextWasLost() const;
    // Invalidates the depth and stencil contents of the bound draw target (with
    // onlyBackBuffer, only when that is the context's own framebuffer).
    void DiscardDepthOfBoundTarget(bool onlyBackBuffer);
    void InitDeviceState();
    void ResetDeviceState();
    void ApplyFrontFace();
    void ApplyBlendState(const BlendStateGLES* state, int targetCount);
    void ApplyDepthState(const DepthStateGLES* state);
    void ApplyStencilState(const StencilStateGLES* state, int reference);
    void ApplyViewport();
    void UploadBuiltinMatrix(int slot, const Matrix4x4f& matrix);
    // Uploads a value stream's plain values to the current program and binds its textures.
    // Binds the program's uniform blocks to the device's constant buffers of their names.
    void BindProgramBlocks(const GlslGpuProgramGLES& program);
    void ApplyProgramValues(GlslGpuProgramGLES& program, const GpuProgramParameters& parameters,
                            const std::uint8_t* stream, std::size_t size);
    // Points the program's attributes (one per channel of the mask, in channel order) at the
    // streams; disables the others.
    void BindVertexAttributes(std::uint32_t channelMask, const VertexDeclaration& declaration,
                              GfxBuffer* const* streams, const std::uint32_t* strides,
                              std::uint32_t baseVertex, int streamCount);
    void ApplyScissor();
    // The GL buffer of the compute buffer when it holds `bytes` of draw or dispatch arguments
    // at the (4-aligned) offset; 0 otherwise.
    std::uint32_t IndirectArgumentsBuffer(ComputeBufferID id, std::uint32_t offset,
                                          std::uint32_t bytes) const;
    // Readies an indirect draw: the arguments may have been written by compute work.
    void PrepareIndirectDraw();
    // Reports, once per device, a draw whose topology the bound geometry stage does not take.
    void CheckGeometryTopology(GfxPrimitiveType topology);
    const BlendStateGLES* ForceBlendWriteMask(const BlendStateGLES* state, std::uint8_t mask);
    const DepthStateGLES* ForceDepthWrite(const DepthStateGLES* state, bool write);
    const StencilStateGLES* ForceStencilWriteMask(const StencilStateGLES* state,
                                                  std::uint8_t mask);

    std::unique_ptr<ContextMapGLES> m_Context;
    CallLayerGLES m_Api;
    DeviceStateGLES m_State;
    std::unique_ptr<VertexDeclarationCacheGLES> m_VertexDeclarations;
    BuiltinMatrixSlot m_BuiltinMatrices[kBuiltinMatrixSlotCount];
    DataBufferGLES* m_CounterBuffer = nullptr;
    ComputeBufferGLES* m_CounterSlotOwners[256] = {};
    std::map<std::uint32_t, ComputeBufferGLES*> m_ComputeBuffers;
    std::map<std::uint32_t, DataBufferGLES*> m_ComputeConstantBuffers;
    std::vector<RenderSurfaceBase*> m_PendingMipSurfaces;
    std::unique_ptr<FramebufferGLES> m_Targets;
    const void* m_TargetsContext = nullptr;
    std::uint32_t m_TargetsBackBuffer = 0;
    bool m_Initialised = false;
    bool m_TopologyReported = false;
    // Set once the context reports a reset; cleared when TryRecoverDevice replaced it.
    mutable bool m_ContextLost = false;
};

// The device factory's entry for renderer ids 8, 11 and 17 (others count as 11). Null, with
// the reason logged, when the device could not start.
GfxDevice* CreateGfxDeviceGLES(int rendererId);
GfxDevice* CreateGfxDeviceGLES();
