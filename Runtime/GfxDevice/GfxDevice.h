#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceFwd.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstddef>
#include <cstdint>

class ImageView;
class ShaderSubProgram;
struct GpuSkinJob;
class GPUSkinPoseBuffer;
class ComputeProgram;
struct ComputeResourceBindings;
struct AsyncTextureUploadRequest;
struct GfxAsyncCommandScratch;
struct GeometryBufferFillJob;
struct SharedGeometryFillJob;

// Geometry-job handles: slot index in the low 24 bits, generation in the high 8.
using GeometryJobHandle = std::uint32_t;
using GeometryJobFunc = void (*)(void* jobData, unsigned jobIndex);
using GeometryJobFinishFunc = void (*)(void* jobData);
using GeometryJobDispatchCallback = void (*)(void* jobData);
using GfxAsyncCommandFunc = void (*)(GfxAsyncCommandScratch* scratch, const void* argument);
using GfxNativePluginCallback = void (*)(void* userData);
using GfxContextSwitchCallback = void (*)();

// The one interface through which the engine renders: every state change, resource operation,
// draw, frame boundary and statistic is a virtual operation. The back ends (OpenGL ES, Metal)
// and the threaded client derive from it; the null device serves runs without graphics. The
// base carries what all of them share: the built-in shader values and the transform matrices,
// the immediate-mode recorder, the geometry jobs and the streaming vertex buffer, the
// render-surface and texture-id bookkeeping and the frame statistics.
//
// Operations never throw: failures are logged and answered with null, false or nothing drawn.
// A device is used by one thread at a time. Objects that a Make/Build/Alloc operation returns
// stay owned by the device until the matching Drop/Destroy/Release/Free operation.
class GfxDevice
{
public:
    explicit GfxDevice(MemLabelIdentifier label);
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;
    virtual ~GfxDevice();

    // --- Cached state, native plug-ins, capabilities -------------------------------------
    // Forgets cached render state (the inverted front face, the cull override, the
    // immediate-mode current vertex): the next draw re-applies everything.
    virtual void ResetCachedState();
    virtual void PrepareForNativePlugin();
    virtual void ResumeAfterNativePlugin();
    virtual int GetContextApiLevel() const;
    virtual void SelectCapsTier(int tier);
    virtual void SetFrameQueueDepth(int depth);
    virtual void ClearTarget(std::uint32_t clearFlags, const float color[4], float depth,
                             std::uint32_t stencil) = 0;
    virtual void SetProjectionFlip(bool flip);
    virtual void IssueBlendBarrier();
    virtual int GetRenderJobWorkerCount() const;
    virtual int GetRenderJobBatchSize() const;

    // --- Render-state objects -------------------------------------------------------------
    virtual const DeviceBlendState* MakeBlendStateObject(const GfxBlendState& state) = 0;
    virtual const DeviceDepthState* MakeDepthStateObject(const GfxDepthState& state) = 0;
    virtual const DeviceStencilState* MakeStencilStateObject(const GfxStencilState& state) = 0;
    virtual const DeviceRasterState* MakeRasterStateObject(const GfxRasterState& state) = 0;
    virtual void BindBlendStateObject(const DeviceBlendState* state) = 0;
    virtual void BindRasterStateObject(const DeviceRasterState* state) = 0;
    virtual void BindDepthStateObject(const DeviceDepthState* state) = 0;
    virtual void BindStencilStateObject(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetStencilRefExtraBits(std::uint32_t bits);
    virtual void SetLinearToSrgbWrite(bool enabled) = 0;
    virtual bool GetLinearToSrgbWrite() const = 0;
    virtual void SetInvertedFrontFace(bool inverted) = 0;
    virtual void OverrideCullMode(int cullMode) = 0;
    virtual void SetWireframeFill(bool wireframe) = 0;
    virtual bool GetWireframeFill() const = 0;

    // --- Transform state ------------------------------------------------------------------
    // Stores the world matrix and turns mirrored winding on or off from bit 2 of the kind.
    virtual void SetWorldMatrixAndKind(const Matrix4x4f& matrix, int matrixKind);
    virtual void StoreWorldMatrix(const Matrix4x4f& matrix);
    // Also resets the world matrix to identity and refreshes the view-projection matrix.
    virtual void StoreViewMatrix(const Matrix4x4f& matrix);
    // Keeps the matrix as given and its GPU-adjusted copy; the view-projection matrix is
    // refreshed by UpdateDerivedMatrices.
    virtual void StoreProjectionMatrix(const Matrix4x4f& matrix);
    virtual void UpdateDerivedMatrices();
    virtual const Matrix4x4f& GetWorldViewMatrix() const;
    virtual const Matrix4x4f& FetchWorldMatrix() const;
    virtual const Matrix4x4f& FetchViewMatrix() const;
    virtual const Matrix4x4f& FetchProjectionMatrix() const;
    virtual const Matrix4x4f& FetchDeviceProjectionMatrix() const;
    virtual void AdjustProjectionForGpu(Matrix4x4f& matrix, bool clipIsOpenGLStyle,
                                        bool flipY) const;
    virtual void SetMirroredWinding(bool mirrored) = 0;

    // --- Viewport, scissor, textures, properties ------------------------------------------
    virtual void SetViewportRect(const RectInt& rect) = 0;
    virtual RectInt GetViewportRect() const = 0;
    virtual void SetScissorRectOn(const RectInt& rect) = 0;
    virtual void SetScissorOff() = 0;
    virtual bool IsScissorOn() const = 0;
    virtual RectInt GetScissorRect() const = 0;
    virtual void BindTextures(ShaderStage stage, int count, const GfxTextureBinding* textures) = 0;
    virtual void ApplySamplerSettings(TextureID texture, TextureDimension dimension,
                                      const GfxSamplerSettings& settings) = 0;
    virtual void ApplyPropertySheet(const ShaderPropertySheet& sheet) = 0;
    // For a shared (reference-counted) sheet; the base applies it as a plain one.
    virtual void ApplyPropertySheetShared(const ShaderPropertySheet& sheet);

    // --- GPU programs ---------------------------------------------------------------------
    virtual GpuProgram* BuildGpuProgram(GpuProgramType type, const GpuProgramSource& source);
    // The stages' values come from the material sheet `properties`, then from `globals` (the
    // pass's global sheet), then from the built-in values and the defaults.
    virtual void
    SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                         const GpuProgramParameters* const parameters[kShaderStageCount],
                         const ShaderPropertySheet* properties,
                         const ShaderPropertySheet* globals = nullptr) = 0;
    virtual bool IsProgramStageActive(ShaderStage stage) const = 0;
    virtual void ReleaseSubProgram(ShaderSubProgram* subProgram) = 0;
    virtual void ReleaseGpuProgram(GpuProgram* program);
    virtual void UploadConstantBuffer(std::uint32_t id, std::uint32_t size, const void* data);

    // --- Buffers and drawing from buffers -------------------------------------------------
    virtual GfxBuffer* MakeGfxBuffer(const GfxBufferDesc& desc, const void* initialData) = 0;
    virtual void UpdateGfxBuffer(GfxBuffer* buffer, const void* data, std::uint32_t offset,
                                 std::uint32_t size) = 0;
    // Maps a range for writing; null when the buffer cannot be mapped.
    virtual void* BeginBufferWrite(GfxBuffer* buffer, std::uint32_t offset, std::uint32_t size) = 0;
    virtual void UnmapGfxBuffer(GfxBuffer* buffer, std::uint32_t offset,
                                std::uint32_t bytesWritten) = 0;
    virtual void DestroyGfxBuffer(GfxBuffer* buffer) = 0;
    virtual VertexDeclaration* LookupVertexDeclaration(const VertexChannelsInfo& channels);
    virtual void DrawBufferRanges(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers,
                                  const std::uint32_t* strides, int vertexStreamCount,
                                  const DrawBufferRange* ranges, int rangeCount,
                                  VertexDeclaration* declaration);
    virtual void DrawFromBuffersIndirect(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers,
                                         const std::uint32_t* strides, int vertexStreamCount,
                                         VertexDeclaration* declaration, GfxPrimitiveType topology,
                                         ComputeBufferID argumentsBuffer,
                                         std::uint32_t argumentsOffset);

    // --- Geometry jobs and the dynamic batch ----------------------------------------------
    virtual void ScheduleVertexBufferFillJobs(GeometryJobFunc fill, GeometryBufferFillJob* jobs,
                                              unsigned count);
    virtual GeometryJobHandle ScheduleGeometryFillJobs(GeometryJobFunc fill,
                                                       GeometryJobFinishFunc finish,
                                                       GeometryJobDispatchCallback afterDispatch,
                                                       SharedGeometryFillJob* jobs, unsigned count,
                                                       GfxPrimitiveType primitive,
                                                       DynamicVBOChunkHandle* outChunk);
    virtual void WaitGeometryFillJob(GeometryJobHandle handle);
    virtual void WaitAllGeometryFillJobs();
    virtual void CompleteDeferredJobFences();
    virtual bool OpenDynamicBatch(std::uint32_t channelMask, std::uint32_t streamChannelMask,
                                  std::uint32_t vertexStride, VertexDeclaration* declaration,
                                  std::uint32_t vertexCapacity, std::uint32_t indexCapacity,
                                  GfxPrimitiveType primitive);
    virtual void AppendToDynamicBatch(const Matrix4x4f& objectToWorld,
                                      const VertexDataDescription& vertexData,
                                      std::uint32_t firstVertex, std::uint32_t vertexCount,
                                      const std::uint16_t* indices, std::uint32_t indexCount,
                                      std::uint32_t passThrough0, std::uint32_t passThrough1);
    virtual void CloseDynamicBatch(int matrixKind);
    virtual void CountSetPassCall();

    // --- Shared data released on the render side -----------------------------------------
    virtual void ReleaseSharedData(ThreadSharedObject* shared);
    virtual void ReleaseSharedTextureData(ThreadSharedObject* shared);
    virtual void ReleaseSharedTempJobData(ThreadSharedObject* shared);

    // --- GPU skinning ---------------------------------------------------------------------
    virtual GPUSkinPoseBuffer* MakeSkinPoseBuffer();
    virtual void DropSkinPoseBuffer(GPUSkinPoseBuffer* buffer);
    virtual void FillSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses,
                                    int boneCount);
    virtual void GpuSkinMesh(const GpuSkinJob& job);

    // --- Render surfaces ------------------------------------------------------------------
    // A record with the fields as given and, when the back-end object could not be made, the
    // kSurfaceNoBackendObject flag; null only when the record could not be allocated.
    virtual RenderSurfaceBase* MakeColorSurface(TextureID texture, int width, int height,
                                                int samples, int volumeDepth,
                                                TextureDimension dimension, int colorFormat,
                                                std::uint32_t flags);
    virtual RenderSurfaceBase* MakeDepthSurface(TextureID texture, int width, int height,
                                                int samples, int volumeDepth,
                                                TextureDimension dimension, int depthFormat,
                                                std::uint32_t flags);
    // Destroys the surface and clears the caller's pointer; nothing for null or a back-buffer
    // record.
    virtual void DropRenderSurface(RenderSurfaceBase*& surface);
    virtual void ResolveColorSurfaceInto(RenderSurfaceBase* source,
                                         RenderSurfaceBase* destination) = 0;
    virtual void ResolveDepthSurfaceInto(RenderSurfaceBase* source, RenderSurfaceBase* destination);
    virtual void DiscardSurfaceContents(RenderSurfaceBase* surface) = 0;
    virtual void ClearPendingResolveOnActiveTargets();
    virtual void ClearSurfaceResolveFlag(RenderSurfaceBase* surface);
    virtual RenderSurfaceBase* ActiveColorSurfaceAt(int index) const = 0;
    virtual RenderSurfaceBase* ActiveDepthSurface() const = 0;
    virtual int ActiveColorSurfaceCount() const = 0;
    // Fills outColor (room for 8) and outDepth; returns the colour count.
    virtual int CollectActiveSurfaces(RenderSurfaceBase** outColor,
                                      RenderSurfaceBase** outDepth) const;
    virtual int ActiveSurfaceWidth() const;
    virtual int ActiveSurfaceHeight() const;
    virtual bool ActiveSurfaceIsBackBuffer() const;
    virtual RenderSurfaceBase* BackBufferColorSurface() const;
    virtual RenderSurfaceBase* BackBufferDepthSurface() const;
    virtual void InstallBackBufferSurfaces(const RenderSurfaceBase* color,
                                           const RenderSurfaceBase* depth);
    virtual std::size_t RenderSurfaceRecordSize(bool colorSurface) const = 0;
    // A zeroed record of RenderSurfaceRecordSize bytes with samples 1, or null (logged) when
    // it cannot be allocated.
    virtual RenderSurfaceBase* AllocRenderSurfaceRecord(bool colorSurface);
    virtual void FreeRenderSurfaceRecord(RenderSurfaceBase* surface);
    virtual bool CreateColorSurfaceObject(RenderSurfaceBase* surface, int colorFormat) = 0;
    virtual bool CreateDepthSurfaceObject(RenderSurfaceBase* surface, int depthFormat) = 0;
    virtual void DestroySurfaceObject(RenderSurfaceBase* surface) = 0;
    virtual void CopySurfaceDescription(RenderSurfaceBase* destination,
                                        const RenderSurfaceBase* source);
    virtual void AliasSurfaceObject(RenderSurfaceBase* surface, TextureID previousTexture);
    virtual bool SupportsRenderTextureSize(int width, int height) const;
    virtual void SetSurfaceFlags(RenderSurfaceBase* surface, std::uint32_t flags);

    // --- Texture ids and textures ---------------------------------------------------------
    virtual TextureID AllocateTextureId();
    virtual void ReleaseTextureId(TextureID texture);
    virtual void AttachNativeTexture(TextureID texture, void* nativeTexture,
                                     TextureDimension dimension);
    // True when the id was attached.
    virtual bool DetachNativeTexture(TextureID texture);
    virtual void LoadTexture2DLevels(TextureID texture, const TextureUploadDesc& upload) = 0;
    virtual void UploadTextureSubRect(TextureID texture, int mipLevel, const RectInt& rect,
                                      const TextureUploadDesc& upload) = 0;
    virtual void LoadTextureCubeFaces(TextureID texture, const TextureUploadDesc& upload) = 0;
    virtual void LoadTexture3DLevels(TextureID texture, const TextureUploadDesc& upload) = 0;
    virtual void DropTexture(TextureID texture) = 0;
    virtual void LoadTexture2DArrayLevels(TextureID texture, const TextureUploadDesc& upload);
    virtual void LoadTextureCubeArrayLevels(TextureID texture, const TextureUploadDesc& upload);
    virtual void GenerateSurfaceMips(RenderSurfaceBase* surface);
    virtual void CopyTextureWhole(TextureID source, TextureID destination);
    virtual void CopyTextureElement(TextureID source, int sourceElement, int sourceMip,
                                    TextureID destination, int destinationElement,
                                    int destinationMip);
    virtual void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip,
                                   const RectInt& sourceRect, TextureID destination,
                                   int destinationElement, int destinationMip, int destinationX,
                                   int destinationY);
    virtual SparseTextureTileSize MakeSparseTexture(TextureID texture, int width, int height,
                                                    int format, int mipCount);
    virtual void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mipLevel,
                                         const std::uint8_t* data, int dataSize, int rowPitch);

    // --- Frames and presentation ----------------------------------------------------------
    // 1: a new frame may start; 0: not now; other values: the device refuses frames.
    virtual int CanStartFrame() const = 0;
    virtual void FlushVertexDeclarationCache();
    // Implementations set the inside-frame flag in OpenFrame and clear it in CloseFrame.
    virtual void OpenFrame() = 0;
    virtual void CloseFrame() = 0;
    virtual void PresentBackBuffer() = 0;
    virtual void PresentBackBufferWithArg(int argument);
    virtual void AdvanceDynamicVBO(std::uint32_t frameIndex);
    // False after the device was lost; TryRecoverDevice tries to get it back.
    virtual bool IsDeviceUsable() const = 0;
    virtual bool TryRecoverDevice();
    virtual void RecreateDynamicBuffers();
    virtual void FlushCommands();
    // Waits until the graphics processor has run every command sent so far.
    virtual void FinishCommands() = 0;
    virtual std::uint32_t PlaceCpuFence();
    virtual std::uint32_t NextCpuFenceValue() const;
    virtual void WaitForCpuFence(std::uint32_t fence);
    virtual void AcquireContextOwnership();
    virtual void ReleaseContextOwnership();

    // --- Immediate mode -------------------------------------------------------------------
    virtual void ImmediateAddVertex(float x, float y, float z);
    virtual void ImmediateSetNormal(float x, float y, float z);
    virtual void ImmediateSetColor(float r, float g, float b, float a);
    virtual void ImmediateSetTexCoordAllUnits(float x, float y, float z);
    virtual void ImmediateSetTexCoord(int unit, float x, float y, float z);
    virtual void ImmediateBeginPrimitive(GfxPrimitiveType primitive);
    virtual void ImmediateEndAndDraw();

    // --- Read-back and per-draw constants -------------------------------------------------
    virtual bool CaptureBackBufferPixels(int left, int bottom, int width, int height,
                                         std::uint8_t* rgba) = 0;
    virtual bool ReadPixelsIntoImage(int left, int bottom, int width, int height, int destinationX,
                                     int destinationY, ImageView& image) = 0;
    virtual void CopyTargetToTexture(TextureID texture, TextureDimension dimension, int format,
                                     int mipLevel, const RectInt& sourceRect, int destinationX,
                                     int destinationY) = 0;
    // Uploads the built-in matrices and constants before a draw.
    virtual void PrepareDrawConstants() = 0;
    virtual void FinishDrawCall();
    virtual void SwitchRenderContext(GfxContextSwitchCallback callback);

    // --- Statistics -----------------------------------------------------------------------
    virtual void ResetFrameStats();
    virtual void BeginFrameStats();
    virtual void EndFrameStats();
    virtual void SaveFrameStats();
    virtual void RestoreFrameStats();
    virtual void SyncFrameStats();
    virtual void SetGlobalDepthOffset(float depthBias, float slopeDepthBias);
    virtual void GetGlobalDepthOffset(float& depthBias, float& slopeDepthBias) const;

    // --- Debug names and hooks ------------------------------------------------------------
    virtual void SetTextureDebugName(TextureID texture, const char* name);
    virtual void SetSurfaceDebugName(RenderSurfaceBase* surface, const char* name);
    virtual void SetBufferDebugName(GfxBuffer* buffer, const char* name);
    virtual void SetProgramDebugName(GpuProgram* program, const char* name);
    // Called with 1 (or 2) before and 0 after a buffer draw by the drawing services.
    virtual void DrawSectionHook(int section);
    virtual void DebugHook168();
    virtual void RecreateDeviceObjects() = 0;
    virtual void FlushCommandQueue();
    virtual int GetDefaultRenderTextureFormat() const;
    virtual int GetDefaultHdrRenderTextureFormat() const;

    // --- Native handles and plug-ins ------------------------------------------------------
    virtual void* NativeDeviceHandle() const;
    virtual void* NativeTextureHandle(TextureID texture) const;
    virtual void* NativeVertexBufferHandle(GfxBuffer* buffer) const;
    virtual void* NativeIndexBufferHandle(GfxBuffer* buffer) const;
    virtual void* NativeComputeBufferHandle(ComputeBufferID buffer) const;
    virtual GfxBuffer* UnwrapBuffer(GfxBuffer* buffer) const;
    virtual void RunNativePluginEvent(int eventId);
    virtual void RunNativePluginEventWithData(GfxNativePluginCallback callback, void* userData);

    // --- Compute --------------------------------------------------------------------------
    virtual ComputeBufferID AllocateComputeBufferId();
    virtual void ReleaseComputeBufferId(ComputeBufferID buffer);
    virtual void WriteComputeBuffer(ComputeBufferID buffer, const void* data, std::uint32_t size);
    virtual void ReadComputeBuffer(ComputeBufferID buffer, void* destination, std::uint32_t size);
    virtual void SetComputeBufferCounter(ComputeBufferID buffer, std::uint32_t value);
    virtual void CopyComputeBufferCounter(ComputeBufferID source, ComputeBufferID destination,
                                          std::uint32_t destinationOffset);
    virtual void BindRandomWriteTexture(int index, TextureID texture, TextureDimension dimension,
                                        int mipLevel);
    virtual void BindRandomWriteBuffer(int index, ComputeBufferID buffer);
    virtual void ClearRandomWriteTargets();
    virtual bool HasRandomWriteTargets() const;
    virtual ComputeProgram* BuildComputeProgram(const std::uint8_t* code, std::size_t codeSize);
    virtual void DropComputeProgram(ComputeProgram* program);
    virtual void ResolveComputeProgramResources(ComputeProgram* program,
                                                ComputeResourceBindings& resources);
    virtual void MakeComputeConstantBuffers(unsigned count, const std::uint32_t* sizes,
                                            GfxBuffer** outBuffers);
    virtual void DropComputeConstantBuffers(unsigned count, GfxBuffer** buffers);
    virtual void MakeComputeBuffer(ComputeBufferID buffer, std::uint32_t count,
                                   std::uint32_t stride, std::uint32_t flags);
    virtual void DropComputeBuffer(ComputeBufferID buffer);
    virtual void SetComputeUniform(ComputeProgram* program, int location, std::uint32_t byteCount,
                                   const void* data);
    // Copies each block's bytes to its constant buffer, bound at the kernel's buffer index
    // (entries with a negative index are skipped).
    virtual void FillComputeConstantBuffers(ComputeProgram* program, unsigned count,
                                            GfxBuffer* const* buffers, const void* const* data,
                                            const std::uint32_t* sizes,
                                            const std::int32_t* bindIndices);
    virtual void BindComputeResources(ComputeProgram* program,
                                      const ComputeResourceBindings& resources);
    virtual void BindComputeProgram(ComputeProgram* program);
    virtual void DispatchCompute(ComputeProgram* program, int groupsX, int groupsY, int groupsZ);
    virtual void DispatchComputeIndirect(ComputeProgram* program, ComputeBufferID argumentsBuffer,
                                         std::uint32_t argumentsOffset);
    virtual void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount);
    virtual void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argumentsBuffer,
                                        std::uint32_t argumentsOffset);
    virtual void DrawProceduralIndexed(GfxBuffer* indexBuffer, GfxPrimitiveType topology,
                                       int indexCount, int instanceCount);
    virtual void DrawProceduralIndexedIndirect(GfxBuffer* indexBuffer, GfxPrimitiveType topology,
                                               ComputeBufferID argumentsBuffer,
                                               std::uint32_t argumentsOffset);

    // --- Stereo, VR, displays -------------------------------------------------------------
    virtual void SetActiveStereoEye(int eye);
    virtual void ClearStereoEyeSelection();
    virtual void SetSinglePassStereoMode(int mode);
    virtual void StoreStereoViewport(const Vector2f& scale, const Vector2f& offset);
    virtual void NotifyVrDevice(int event, void* data);
    virtual bool QueryFeatureFlag213() const;
    virtual void* GetRecordingObject() const;
    virtual int QueryZero215() const;
    virtual int SetTargetDisplay(int display);

    // --- Asynchronous uploads and frame readiness -----------------------------------------
    virtual void ScheduleAsyncTextureUpload(const AsyncTextureUploadRequest& request);
    virtual void UpdateAsyncTextureUpload(std::uint32_t uploadId, void* entry,
                                          std::uint32_t version, int timeSliceMs);
    virtual const void* GetPendingUploadObject() const;
    // Whether rendering may start this frame.
    virtual bool WorkerReadyForFrame() const;

    // --- Transform-state records ----------------------------------------------------------
    virtual void SaveTransformState(GfxTransformState& state) const;
    virtual void RestoreTransformState(const GfxTransformState& state);
    virtual void CopyTransformStateFrom(const GfxDevice& other);
    virtual void RunAsyncRenderCommands(int count, GfxAsyncCommandFunc function,
                                        GfxAsyncCommandScratch** scratch, const void* argument,
                                        const JobFence& fence);

    // --- Surface wrappers, the streaming buffer, render targets ---------------------------
    virtual RenderSurfaceBase* MakeSurfaceWrapper();
    virtual void WrapBackendSurface(RenderSurfaceBase** wrapperCell, RenderSurfaceBase* backend,
                                    int value);
    virtual void ReleaseSurfaceWrapper(RenderSurfaceBase** wrapperCell);
    virtual DynamicVBO* MakeDynamicVBO() = 0;
    virtual void BindRenderTargets(const RenderTargetSetup& setup) = 0;

    // --- Display lists --------------------------------------------------------------------
    // Only a device client records lists; the others refuse (false, no list).
    virtual bool StartDisplayListRecording() { return false; }
    virtual bool FinishDisplayListRecording(GfxDisplayList** list, const ShaderPropertySheet* sheet)
    {
        (void)sheet;
        if (list != nullptr)
            *list = nullptr;
        return false;
    }

    // --- Non-virtual operations -----------------------------------------------------------
    MemLabelIdentifier GetMemoryLabel() const { return m_MemLabel; }
    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    bool IsThreadable() const { return m_IsThreadable; }
    bool IsRecordingDisplayList() const { return m_RecordingDisplayList; }
    int GetFrameQueueDepth() const { return m_FrameQueueDepth; }
    std::uint32_t GetStencilRefExtraBits() const { return m_StencilRefExtraBits; }
    bool IsProjectionFlipped() const { return m_ProjectionFlipped; }
    bool IsInvertedFrontFace() const { return m_InvertedFrontFace; }
    int GetCullOverride() const { return m_CullOverride; }
    int GetActiveCubeFace() const { return m_CurrentCubeFace; }
    int GetActiveMipLevel() const { return m_CurrentMipLevel; }
    int GetActiveDepthSlice() const { return m_CurrentDepthSlice; }
    int GetStereoEye() const { return m_StereoEye; }
    // Bit 0: the view and its derived matrices changed; bit 1: the projection changed. The
    // back ends clear the bits they have uploaded.
    std::uint32_t GetMatrixChangeFlags() const { return m_MatrixChangeFlags; }
    void ClearMatrixChangeFlags(std::uint32_t bits) { m_MatrixChangeFlags &= ~bits; }

    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    // Stores the eye and the "velta_StereoEyeIndex" built-in (1 for the right eye).
    void SetStereoEyeIndex(int eye);

    // Keeps the bound target's level, face and slice (the render-target validation does).
    void SetActiveTargetIndices(int mipLevel, int cubeFace, int depthSlice);

    // The statistics of the frame being rendered and the saved copy.
    GfxDeviceStats& GetFrameStats() { return *m_FrameStats; }
    const GfxDeviceStats& GetFrameStats() const { return *m_FrameStats; }
    GfxDeviceStats& GetSavedFrameStats() { return *m_SavedFrameStats; }

    ImmediateModeRecorder& GetImmediateModeRecorder() { return *m_ImmediateMode; }
    GeometryJobTasks& GetGeometryJobTasks() { return *m_GeometryJobs; }
    DynamicBatchState& GetDynamicBatchState() { return *m_DynamicBatch; }
    dynamic_array<JobFence>& GetDeferredJobFences() { return m_DeferredJobFences; }
    // Reused by the back ends when they build a program's value stream.
    dynamic_array<std::uint8_t>& GetProgramValueScratch() { return m_ProgramValueScratch; }
    // The device's streaming buffer, created on first use through MakeDynamicVBO (concurrent
    // first calls create one buffer); null when the device could not make one.
    DynamicVBO* AcquireDynamicVBO();
    // Ends the streaming-buffer chunk that the device's geometry jobs are filling, so that no
    // other reservation or draw overlaps it.
    void CommitPendingDynamicChunk();
    // Ends a shared geometry write that a pending upload object waits for.
    void NewGeometryJobFence();

    // Live buffer list: every implementation's MakeGfxBuffer registers the new buffer and its
    // DestroyGfxBuffer unregisters it.
    void RegisterBuffer(GfxBuffer* buffer);
    void UnregisterBuffer(GfxBuffer* buffer);
    // The number of live buffers (walks the list).
    int CountLiveBuffers() const;

    // Destroys the immediate-mode recorder and the built-in default buffers; the derived
    // destructors call it before the base destructor runs.
    void ReleaseImmediateAndScratchBuffers();
    // A shared buffer of count elements (counts below 2 count as 1) of a default vertex
    // stream: kind 0 white colour words, 1 packed normal words, 2 tangent floats. Returns
    // null when no buffer could be made; elementSize receives the element size.
    GfxBuffer* GetBuiltinScratchBuffer(int kind, int count, std::uint32_t& elementSize);
    // The same shared buffer as a vertex stream {buffer, stride} for vertexCount vertices: kind
    // 0 colour white then zeros, 1 byte normal (0, 0, 255) and tangent (255, 0, 0), 2 float
    // normal (0, 0, -1) and tangent (1, 0, 0, -1). Null buffer when none could be made.
    struct DefaultVertexBuffer
    {
        GfxBuffer* buffer = nullptr;
        std::uint32_t stride = 0;
    };
    DefaultVertexBuffer GetDefaultVertexBuffer(int kind, std::uint32_t vertexCount);
    // Bit 2 reloads the textures, bit 1 logs that shaders cannot be reloaded, bit 0 re-creates
    // the render textures.
    void CallResetShaders(std::uint32_t flags);

    // A copy of a surface record for another texture that shares the source's back-end
    // object; null when no record could be allocated.
    RenderSurfaceBase* MakeSurfaceCopy(TextureID newTexture, const RenderSurfaceBase& source);

protected:
    void SetInsideFrame(bool inside) { m_InsideFrame = inside; }
    void SetRenderer(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
    void SetThreadable(bool threadable) { m_IsThreadable = threadable; }
    void SetRecordingDisplayList(bool recording) { m_RecordingDisplayList = recording; }
    // The records that stand for the back buffer; allocated by the implementation.
    void SetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    // Destroys the streaming buffer (the back ends do when they re-create their objects).
    void DestroyDynamicVBO();

    MemLabelIdentifier m_MemLabel;
    BuiltinShaderParamValues m_BuiltinParamValues;
    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldViewMatrix;
    mutable bool m_WorldViewDirty = false;
    GfxDeviceStats* m_FrameStats = nullptr;
    GfxDeviceStats* m_SavedFrameStats = nullptr;
    bool m_InsideFrame = false;
    bool m_RecordingDisplayList = false;
    bool m_IsThreadable = false;
    std::uint8_t m_TransformStateFlag = 0;
    int m_CurrentCubeFace = -1;
    int m_CurrentMipLevel = 0;
    int m_CurrentDepthSlice = 0;
    int m_StereoEye = 0;
    int m_SinglePassStereoMode = 0;
    GfxBuffer* m_BuiltinScratchBuffers[3] = {};
    std::uint32_t m_BuiltinScratchCounts[3] = {};
    float m_GlobalDepthBias = 0.0f;
    float m_GlobalSlopeDepthBias = 0.0f;
    std::uint32_t m_StencilRefExtraBits = 0;
    bool m_ProjectionFlipped = false;
    bool m_InvertedFrontFace = false;
    int m_CullOverride = -1;
    std::uint32_t m_MatrixChangeFlags = 0;
    GfxDeviceRenderer m_Renderer = kGfxRendererNull;
    int m_FrameQueueDepth = 0;
    int m_BackendPropertyWord = 0;
    RenderSurfaceBase* m_BackBufferColor = nullptr;
    RenderSurfaceBase* m_BackBufferDepth = nullptr;
    ImmediateModeRecorder* m_ImmediateMode = nullptr;
    GeometryJobTasks* m_GeometryJobs = nullptr;
    dynamic_array<JobFence> m_DeferredJobFences;
    dynamic_array<std::uint8_t> m_ProgramValueScratch;
    DynamicVBO* m_DynamicVBO = nullptr;
    ListElement* m_LiveBuffers = nullptr;
    DynamicBatchState* m_DynamicBatch = nullptr;

private:
    void InitDefaultState();
    void ReleaseOwnedState();
};

// The device operations that the threaded client can drive on the thread that owns the back
// end. Both back ends derive from it.
class GfxThreadableDevice : public GfxDevice
{
public:
    using GfxDevice::GfxDevice;

    // Called once on the real device while the main thread holds the context; no effect in
    // either back end.
    virtual void ThreadableHook230(bool flag);
    // Binds the programs of a pass and uploads their prepared value streams (null entries for
    // unused stages) on the thread that owns the back end.
    virtual void
    BindShaderProgramsThreadable(GpuProgram* const programs[kShaderStageCount],
                                 const GpuProgramParameters* const parameters[kShaderStageCount],
                                 const std::uint8_t* const valueStreams[kShaderStageCount]) = 0;
    // Destroys the device's streaming buffer and clears the pointer.
    void ReleaseDynamicVBO();
};

// The device in use: the client when one stands in front of the back end, else the back end
// itself; null before creation and after destruction. Main thread.
bool IsGfxDeviceCreated();
GfxDevice* GetGfxDevicePointer();
// The current device; only valid while one exists.
GfxDevice& GetGfxDevice();
// The back end itself: the render-thread device when a client is in front of it, else the
// current device.
GfxDevice* GetUnderlyingGfxDevicePointer();
GfxDevice& GetUnderlyingGfxDevice();
// Makes a device current (null: none); the caller keeps ownership. Device creation does this
// for the devices it makes; tests install their own.
void SetGfxDevice(GfxDevice* device);
