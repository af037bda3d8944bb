#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxStateDescriptions.h"
#include "Runtime/GfxDevice/Threaded/ClientResourceProxies.h"
#include "Runtime/GfxDevice/Threaded/DisplayListPatches.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"

#include <cstring>
#include <map>
#include <vector>

class GfxDeviceWorker;
class ThreadedStreamBuffer;

// Orders state descriptions by their raw bytes.
template <class Description>
struct BytewiseLess
{
    bool operator()(const Description& a, const Description& b) const
    {
        return std::memcmp(&a, &b, sizeof(Description)) < 0;
    }
};

// What the client tracks per recording level (0 the live stream, 1 a display list).
struct ClientRecordingContext
{
    bool stageActive[kShaderStageCount] = {};
    bool shadersBound = false;
    bool displayListInvalid = false;
    std::uint32_t stencilRefExtraBits = 0;
    // Where the recorded shader values sit (display lists only).
    DisplayListPatches patches;
    // The lists the recording calls, each with one reference that the new list keeps.
    std::vector<GfxDisplayList*> calledLists;
};

// The device that rendering code talks to when a back end is not used directly. Each operation
// is either forwarded to the back end at once or recorded as a command into the stream that the
// worker executes on the same back end, on the render thread when the client is threaded. The
// client mirrors the state it sets, so its getters never ask the render thread.
//
// Only the thread that owns the client (the main thread) calls it. Resources it creates are
// client-side records (ClientResourceProxies.h) that stand for the back end's objects.
class GfxDeviceClient : public GfxDevice
{
public:
    static constexpr std::uint32_t kLiveStreamSize = 0x800000;
    static constexpr int kDisplayListLevels = 4;

    GfxDeviceClient(MemLabelIdentifier label, bool threaded, std::uint32_t flags,
                    std::uint32_t ringSize);
    ~GfxDeviceClient() override;

    // Makes the back end for the renderer, and the render thread when threaded; false when no
    // back end could be made.
    bool CreateWorkerAndThread(GfxDeviceRenderer renderer);
    // The same for a back end made by the caller; the client's worker owns it from now on.
    void StartWorkerWith(GfxDevice* backend);
    void AttachRealDevice(GfxDevice* device);

    GfxDevice* GetRealDevice() const { return m_Backend; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    ThreadedStreamBuffer* GetCurrentStream() const { return m_CurrentStream; }
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serializing; }
    ClientRecordingContext& CurrentRecordingContext() { return *m_CurrentContext; }
    // A display list being recorded cannot be replayed (it used something a list cannot keep).
    void InvalidateDisplayList() { m_CurrentContext->displayListInvalid = true; }
    int GetPresentCount() const { return m_PresentCount; }
    bool IsPresentPending() const { return m_PresentPending; }

    // --- Cached state and capabilities -----------------------------------------------------
    void ResetCachedState() override;
    void PrepareForNativePlugin() override {}
    void ResumeAfterNativePlugin() override {}
    int GetContextApiLevel() const override;
    void SetFrameQueueDepth(int depth) override;
    void ClearTarget(std::uint32_t clearFlags, const float color[4], float depth,
                     std::uint32_t stencil) override;
    void SetProjectionFlip(bool flip) override;
    void IssueBlendBarrier() override;
    int GetRenderJobWorkerCount() const override;
    int GetRenderJobBatchSize() const override;

    // --- Render-state objects ----------------------------------------------------------------
    const DeviceBlendState* MakeBlendStateObject(const GfxBlendState& state) override;
    const DeviceDepthState* MakeDepthStateObject(const GfxDepthState& state) override;
    const DeviceStencilState* MakeStencilStateObject(const GfxStencilState& state) override;
    const DeviceRasterState* MakeRasterStateObject(const GfxRasterState& state) override;
    void BindBlendStateObject(const DeviceBlendState* state) override;
    void BindRasterStateObject(const DeviceRasterState* state) override;
    void BindDepthStateObject(const DeviceDepthState* state) override;
    void BindStencilStateObject(const DeviceStencilState* state, int stencilRef) override;
    void SetStencilRefExtraBits(std::uint32_t bits) override;
    void SetLinearToSrgbWrite(bool enabled) override;
    bool GetLinearToSrgbWrite() const override { return m_SrgbWrite; }
    void SetInvertedFrontFace(bool inverted) override;
    void OverrideCullMode(int cullMode) override;
    void SetWireframeFill(bool wireframe) override;
    bool GetWireframeFill() const override { return m_Wireframe; }

    // --- Transform state ---------------------------------------------------------------------
    void StoreWorldMatrix(const Matrix4x4f& matrix) override;
    void StoreViewMatrix(const Matrix4x4f& matrix) override;
    void StoreProjectionMatrix(const Matrix4x4f& matrix) override;
    void UpdateDerivedMatrices() override;
    void SetMirroredWinding(bool mirrored) override;

    // --- Viewport, scissor, textures, properties ---------------------------------------------
    void SetViewportRect(const RectInt& rect) override;
    RectInt GetViewportRect() const override { return m_Viewport; }
    void SetScissorRectOn(const RectInt& rect) override;
    void SetScissorOff() override;
    bool IsScissorOn() const override { return m_ScissorState == 1; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    void BindTextures(ShaderStage stage, int count, const GfxTextureBinding* textures) override;
    void ApplySamplerSettings(TextureID texture, TextureDimension dimension,
                              const GfxSamplerSettings& settings) override;
    void ApplyPropertySheet(const ShaderPropertySheet& sheet) override;
    void ApplyPropertySheetShared(const ShaderPropertySheet& sheet) override;

    // --- GPU programs ------------------------------------------------------------------------
    GpuProgram* BuildGpuProgram(GpuProgramType type, const GpuProgramSource& source) override;
    void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const parameters[kShaderStageCount],
                              const ShaderPropertySheet* properties,
                              const ShaderPropertySheet* globals = nullptr) override;
    bool IsProgramStageActive(ShaderStage stage) const override;
    void ReleaseSubProgram(ShaderSubProgram* subProgram) override;
    void ReleaseGpuProgram(GpuProgram* program) override;
    void UploadConstantBuffer(std::uint32_t id, std::uint32_t size, const void* data) override;

    // --- Buffers and drawing from buffers ----------------------------------------------------
    GfxBuffer* MakeGfxBuffer(const GfxBufferDesc& desc, const void* initialData) override;
    void UpdateGfxBuffer(GfxBuffer* buffer, const void* data, std::uint32_t offset,
                         std::uint32_t size) override;
    void* BeginBufferWrite(GfxBuffer* buffer, std::uint32_t offset, std::uint32_t size) override;
    void UnmapGfxBuffer(GfxBuffer* buffer, std::uint32_t offset,
                        std::uint32_t bytesWritten) override;
    void DestroyGfxBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* LookupVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DrawBufferRanges(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers,
                          const std::uint32_t* strides, int vertexStreamCount,
                          const DrawBufferRange* ranges, int rangeCount,
                          VertexDeclaration* declaration) override;
    void DrawFromBuffersIndirect(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers,
                                 const std::uint32_t* strides, int vertexStreamCount,
                                 VertexDeclaration* declaration, GfxPrimitiveType topology,
                                 ComputeBufferID argumentsBuffer,
                                 std::uint32_t argumentsOffset) override;

    // --- Dynamic batches and shared data -----------------------------------------------------
    // Buffer-fill jobs keep the base behaviour on the client's own job records: they map the
    // client buffers (staging blocks) and their unmaps travel as range writes.
    bool OpenDynamicBatch(std::uint32_t channelMask, std::uint32_t streamChannelMask,
                          std::uint32_t vertexStride, VertexDeclaration* declaration,
                          std::uint32_t vertexCapacity, std::uint32_t indexCapacity,
                          GfxPrimitiveType primitive) override;
    void AppendToDynamicBatch(const Matrix4x4f& objectToWorld,
                              const VertexDataDescription& vertexData, std::uint32_t firstVertex,
                              std::uint32_t vertexCount, const std::uint16_t* indices,
                              std::uint32_t indexCount, std::uint32_t passThrough0,
                              std::uint32_t passThrough1) override;
    void CloseDynamicBatch(int matrixKind) override;
    void CountSetPassCall() override;
    void ReleaseSharedData(ThreadSharedObject* shared) override;
    void ReleaseSharedTextureData(ThreadSharedObject* shared) override;
    void ReleaseSharedTempJobData(ThreadSharedObject* shared) override;

    // --- Render surfaces ---------------------------------------------------------------------
    void ResolveColorSurfaceInto(RenderSurfaceBase* source,
                                 RenderSurfaceBase* destination) override;
    void ResolveDepthSurfaceInto(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void DiscardSurfaceContents(RenderSurfaceBase* surface) override;
    void ClearPendingResolveOnActiveTargets() override;
    void ClearSurfaceResolveFlag(RenderSurfaceBase* surface) override;
    RenderSurfaceBase* ActiveColorSurfaceAt(int index) const override;
    RenderSurfaceBase* ActiveDepthSurface() const override { return m_ActiveDepth; }
    int ActiveColorSurfaceCount() const override { return m_ActiveColorCount; }
    int ActiveSurfaceWidth() const override;
    int ActiveSurfaceHeight() const override;
    bool ActiveSurfaceIsBackBuffer() const override;
    void InstallBackBufferSurfaces(const RenderSurfaceBase* color,
                                   const RenderSurfaceBase* depth) override;
    std::size_t RenderSurfaceRecordSize(bool) const override { return sizeof(ClientRenderSurface); }
    RenderSurfaceBase* AllocRenderSurfaceRecord(bool colorSurface) override;
    void FreeRenderSurfaceRecord(RenderSurfaceBase* surface) override;
    bool CreateColorSurfaceObject(RenderSurfaceBase* surface, int colorFormat) override;
    bool CreateDepthSurfaceObject(RenderSurfaceBase* surface, int depthFormat) override;
    void DestroySurfaceObject(RenderSurfaceBase* surface) override;
    void CopySurfaceDescription(RenderSurfaceBase* destination,
                                const RenderSurfaceBase* source) override;
    void AliasSurfaceObject(RenderSurfaceBase* surface, TextureID previousTexture) override;
    bool SupportsRenderTextureSize(int width, int height) const override;
    void SetSurfaceFlags(RenderSurfaceBase* surface, std::uint32_t flags) override;
    void GenerateSurfaceMips(RenderSurfaceBase* surface) override;
    RenderSurfaceBase* MakeSurfaceWrapper() override;
    void WrapBackendSurface(RenderSurfaceBase** wrapperCell, RenderSurfaceBase* backend,
                            int value) override;
    void ReleaseSurfaceWrapper(RenderSurfaceBase** wrapperCell) override;
    void BindRenderTargets(const RenderTargetSetup& setup) override;

    // --- Textures ----------------------------------------------------------------------------
    void AttachNativeTexture(TextureID texture, void* nativeTexture,
                             TextureDimension dimension) override;
    bool DetachNativeTexture(TextureID texture) override;
    void LoadTexture2DLevels(TextureID texture, const TextureUploadDesc& upload) override;
    void UploadTextureSubRect(TextureID texture, int mipLevel, const RectInt& rect,
                              const TextureUploadDesc& upload) override;
    void LoadTextureCubeFaces(TextureID texture, const TextureUploadDesc& upload) override;
    void LoadTexture3DLevels(TextureID texture, const TextureUploadDesc& upload) override;
    void DropTexture(TextureID texture) override;
    void LoadTexture2DArrayLevels(TextureID texture, const TextureUploadDesc& upload) override;
    void LoadTextureCubeArrayLevels(TextureID texture, const TextureUploadDesc& upload) override;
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

    // --- Frames, presents, fences and the graphics context -----------------------------------
    int CanStartFrame() const override;
    void FlushVertexDeclarationCache() override;
    void OpenFrame() override;
    void CloseFrame() override;
    void PresentBackBuffer() override;
    void PresentBackBufferWithArg(int argument) override;
    void AdvanceDynamicVBO(std::uint32_t frameIndex) override;
    bool IsDeviceUsable() const override;
    bool TryRecoverDevice() override;
    void RecreateDynamicBuffers() override;
    void FlushCommands() override;
    void FinishCommands() override;
    std::uint32_t PlaceCpuFence() override;
    std::uint32_t NextCpuFenceValue() const override;
    void WaitForCpuFence(std::uint32_t fence) override;
    void AcquireContextOwnership() override;
    void ReleaseContextOwnership() override;

    // --- Immediate mode ----------------------------------------------------------------------
    void ImmediateAddVertex(float x, float y, float z) override;
    void ImmediateSetNormal(float x, float y, float z) override;
    void ImmediateSetColor(float r, float g, float b, float a) override;
    void ImmediateSetTexCoordAllUnits(float x, float y, float z) override;
    void ImmediateSetTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBeginPrimitive(GfxPrimitiveType primitive) override;
    void ImmediateEndAndDraw() override;

    // --- Read-back, per-draw constants, statistics -------------------------------------------
    bool CaptureBackBufferPixels(int left, int bottom, int width, int height,
                                 std::uint8_t* rgba) override;
    bool ReadPixelsIntoImage(int left, int bottom, int width, int height, int destinationX,
                             int destinationY, ImageView& image) override;
    void CopyTargetToTexture(TextureID texture, TextureDimension dimension, int format,
                             int mipLevel, const RectInt& sourceRect, int destinationX,
                             int destinationY) override;
    void PrepareDrawConstants() override;
    void SwitchRenderContext(GfxContextSwitchCallback callback) override;
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveFrameStats() override;
    void RestoreFrameStats() override;
    void SyncFrameStats() override;
    void SetGlobalDepthOffset(float depthBias, float slopeDepthBias) override;

    // --- Debug names, native handles, plug-ins -----------------------------------------------
    void SetTextureDebugName(TextureID texture, const char* name) override;
    void SetSurfaceDebugName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferDebugName(GfxBuffer* buffer, const char* name) override;
    void SetProgramDebugName(GpuProgram* program, const char* name) override;
    void RecreateDeviceObjects() override {}
    void FlushCommandQueue() override;
    int GetDefaultRenderTextureFormat() const override;
    int GetDefaultHdrRenderTextureFormat() const override;
    void* NativeDeviceHandle() const override;
    void* NativeTextureHandle(TextureID texture) const override;
    void* NativeVertexBufferHandle(GfxBuffer* buffer) const override;
    void* NativeIndexBufferHandle(GfxBuffer* buffer) const override;
    void* NativeComputeBufferHandle(ComputeBufferID buffer) const override;
    GfxBuffer* UnwrapBuffer(GfxBuffer* buffer) const override { return BackendBuffer(buffer); }
    void RunNativePluginEvent(int eventId) override;
    void RunNativePluginEventWithData(GfxNativePluginCallback callback, void* userData) override;

    // --- Compute and procedural drawing ------------------------------------------------------
    void WriteComputeBuffer(ComputeBufferID buffer, const void* data, std::uint32_t size) override;
    void ReadComputeBuffer(ComputeBufferID buffer, void* destination, std::uint32_t size) override;
    void SetComputeBufferCounter(ComputeBufferID buffer, std::uint32_t value) override;
    void CopyComputeBufferCounter(ComputeBufferID source, ComputeBufferID destination,
                                  std::uint32_t destinationOffset) override;
    void BindRandomWriteTexture(int index, TextureID texture, TextureDimension dimension,
                                int mipLevel) override;
    void BindRandomWriteBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() const override;
    ComputeProgram* BuildComputeProgram(const std::uint8_t* code, std::size_t codeSize) override;
    void DropComputeProgram(ComputeProgram* program) override;
    void MakeComputeBuffer(ComputeBufferID buffer, std::uint32_t count, std::uint32_t stride,
                           std::uint32_t flags) override;
    void DropComputeBuffer(ComputeBufferID buffer) override;
    void ResolveComputeProgramResources(ComputeProgram* program,
                                        ComputeResourceBindings& resources) override;
    void SetComputeUniform(ComputeProgram* program, int location, std::uint32_t byteCount,
                           const void* data) override;
    void FillComputeConstantBuffers(ComputeProgram* program, unsigned count, GfxBuffer* const* buffers,
                                    const void* const* data, const std::uint32_t* sizes,
                                    const std::int32_t* bindIndices) override;
    void BindComputeResources(ComputeProgram* program,
                              const ComputeResourceBindings& resources) override;
    void BindComputeProgram(ComputeProgram* program) override;
    void DispatchCompute(ComputeProgram* program, int groupsX, int groupsY, int groupsZ) override;
    void DispatchComputeIndirect(ComputeProgram* program, ComputeBufferID argumentsBuffer,
                                 std::uint32_t argumentsOffset) override;
    void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argumentsBuffer,
                                std::uint32_t argumentsOffset) override;
    void DrawProceduralIndexed(GfxBuffer* indexBuffer, GfxPrimitiveType topology, int indexCount,
                               int instanceCount) override;
    void DrawProceduralIndexedIndirect(GfxBuffer* indexBuffer, GfxPrimitiveType topology,
                                       ComputeBufferID argumentsBuffer,
                                       std::uint32_t argumentsOffset) override;

    // --- Stereo, VR, displays, uploads -------------------------------------------------------
    void SetActiveStereoEye(int eye) override;
    void ClearStereoEyeSelection() override;
    void SetSinglePassStereoMode(int mode) override;
    void NotifyVrDevice(int event, void* data) override;
    void UpdateAsyncTextureUpload(std::uint32_t uploadId, void* entry, std::uint32_t version,
                                  int timeSliceMs) override;
    bool QueryFeatureFlag213() const override;
    void* GetRecordingObject() const override { return m_RecordingObject; }
    int SetTargetDisplay(int display) override;
    bool WorkerReadyForFrame() const override;
    void CopyTransformStateFrom(const GfxDevice& other) override;
    DynamicVBO* MakeDynamicVBO() override;

    // --- Display lists (GfxDeviceClientDisplayLists.cpp) -------------------------------------
    // Redirects every operation into the list stream until Finish; one list at a time (false
    // while one is being recorded).
    bool StartDisplayListRecording() override;
    // Ends the recording, plays the list once at once and gives it (one reference for the
    // caller) when it can be played again; false and null when it used something a list cannot
    // keep.
    bool FinishDisplayListRecording(GfxDisplayList** list, const ShaderPropertySheet* sheet) override;

    // Resolves a client declaration to the back end's, looking it up on first use.
    VertexDeclaration* BackendDeclaration(VertexDeclaration* declaration) const;

private:
    // Whether an operation governed by the serializing flag (S), the threaded flag (T) or
    // either is recorded rather than forwarded.
    bool RecordsS() const { return m_Serializing; }
    bool RecordsT() const { return m_Threaded; }
    bool RecordsSOrT() const { return m_Serializing || m_Threaded; }
    // Records a plain operation (arguments as stream elements) or forwards it.
    template <auto Method, class... Values>
    void RecordOrForward(bool record, GfxCommand id, bool publish, const Values&... values);
    void Publish();
    void WriteBufferData(const void* data, std::uint32_t size, bool byPointer);
    // Writes the command, publishes and waits for the worker to execute it; false when the
    // worker has stopped.
    bool PublishAndWait();
    void LoadTexture(GfxCommand id, TextureID texture, const TextureUploadDesc& upload,
                     void (GfxDevice::*forward)(TextureID, const TextureUploadDesc&));

    template <class Record, class Map>
    Record* FindOrAddStateRecord(Map& map, const decltype(Record::description)& description,
                                 bool& added);

    void SetActiveResolveState(int state);
    void TrackResolveOnBind(const RenderTargetSetup& setup);
    void LinkBackBufferRecords();
    void ResetRecordingContext(ClientRecordingContext& context, ThreadedStreamBuffer& stream);

    std::uint32_t m_CreationFlags = 0;
    GfxDeviceWorker* m_Worker = nullptr;
    GfxDevice* m_Backend = nullptr;
    bool m_Threaded = false;
    bool m_Serializing = false;
    int m_RecordingDepth = 0;
    ThreadedStreamBuffer* m_CurrentStream = nullptr;
    ThreadedStreamBuffer* m_Streams[2] = {};
    ClientRecordingContext m_Contexts[2];
    ClientRecordingContext* m_CurrentContext = &m_Contexts[0];
    std::map<GfxBlendState, ClientBlendState*, BytewiseLess<GfxBlendState>> m_BlendStates;
    std::map<GfxDepthState, ClientDepthState*, BytewiseLess<GfxDepthState>> m_DepthStates;
    std::map<GfxStencilState, ClientStencilState*, BytewiseLess<GfxStencilState>> m_StencilStates;
    std::map<GfxRasterState, ClientRasterState*, BytewiseLess<GfxRasterState>> m_RasterStates;
    RectInt m_Viewport;
    RectInt m_Scissor;
    int m_ScissorState = -1;
    ClientRenderSurface* m_ActiveColor[kMaxSupportedRenderTargets] = {};
    ClientRenderSurface* m_ActiveDepth = nullptr;
    int m_ActiveColorCount = 1;
    bool m_RandomWriteBound = false;
    int m_ContextOwnership = 0;
    std::uint32_t m_LastCpuFence = 0;
    void* m_RecordingObject = nullptr;
    int m_PresentCount = 0;
    bool m_PresentPending = false;
    bool m_Wireframe = false;
    bool m_SrgbWrite = false;
};

// The client in front of a back end: the back end itself with kGfxCreateDirect, null when no
// back end can be made for the renderer.
GfxDevice* CreateGfxDeviceClient(GfxDeviceRenderer renderer, std::uint32_t flags);
// A client in front of a back end the caller made (kGfxCreateThreaded in flags for a render
// thread); the client owns the back end.
GfxDeviceClient* CreateGfxDeviceClientFor(GfxDevice* backend, std::uint32_t flags,
                                          std::uint32_t ringSize = GfxDeviceClient::kLiveStreamSize);
