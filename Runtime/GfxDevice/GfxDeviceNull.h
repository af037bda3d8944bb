#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxStateDescriptions.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <memory>
#include <vector>

// The device of runs without graphics (renderer id 4): it keeps the state a caller sets and
// reads back (state objects, viewport, scissor, bound targets, buffers in system memory) and
// draws nothing. Everything else is the base behaviour.
class GfxDeviceNull : public GfxDevice
{
public:
    GfxDeviceNull();
    ~GfxDeviceNull() override;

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
    void SetLinearToSrgbWrite(bool enabled) override { m_LinearToSrgbWrite = enabled; }
    bool GetLinearToSrgbWrite() const override { return m_LinearToSrgbWrite; }
    void SetInvertedFrontFace(bool inverted) override { m_InvertedFrontFace = inverted; }
    void OverrideCullMode(int cullMode) override { m_CullOverride = cullMode; }
    void SetWireframeFill(bool wireframe) override { m_Wireframe = wireframe; }
    bool GetWireframeFill() const override { return m_Wireframe; }
    void SetMirroredWinding(bool mirrored) override { m_MirroredWinding = mirrored; }

    void SetViewportRect(const RectInt& rect) override { m_Viewport = rect; }
    RectInt GetViewportRect() const override { return m_Viewport; }
    void SetScissorRectOn(const RectInt& rect) override;
    void SetScissorOff() override { m_ScissorOn = false; }
    bool IsScissorOn() const override { return m_ScissorOn; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    void BindTextures(ShaderStage stage, int count, const GfxTextureBinding* textures) override;
    void ApplySamplerSettings(TextureID texture, TextureDimension dimension,
                              const GfxSamplerSettings& settings) override;
    void ApplyPropertySheet(const ShaderPropertySheet& sheet) override;

    void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const parameters[kShaderStageCount],
                              const ShaderPropertySheet* properties,
                              const ShaderPropertySheet* globals = nullptr) override;
    bool IsProgramStageActive(ShaderStage stage) const override;
    void ReleaseSubProgram(ShaderSubProgram* subProgram) override;

    GfxBuffer* MakeGfxBuffer(const GfxBufferDesc& desc, const void* initialData) override;
    void UpdateGfxBuffer(GfxBuffer* buffer, const void* data, std::uint32_t offset,
                         std::uint32_t size) override;
    void* BeginBufferWrite(GfxBuffer* buffer, std::uint32_t offset, std::uint32_t size) override;
    void UnmapGfxBuffer(GfxBuffer* buffer, std::uint32_t offset,
                        std::uint32_t bytesWritten) override;
    void DestroyGfxBuffer(GfxBuffer* buffer) override;

    void ResolveColorSurfaceInto(RenderSurfaceBase* source,
                                 RenderSurfaceBase* destination) override;
    void DiscardSurfaceContents(RenderSurfaceBase* surface) override;
    RenderSurfaceBase* ActiveColorSurfaceAt(int index) const override;
    RenderSurfaceBase* ActiveDepthSurface() const override { return m_ActiveDepth; }
    int ActiveColorSurfaceCount() const override { return m_ActiveColorCount; }
    std::size_t RenderSurfaceRecordSize(bool colorSurface) const override;
    bool CreateColorSurfaceObject(RenderSurfaceBase* surface, int colorFormat) override;
    bool CreateDepthSurfaceObject(RenderSurfaceBase* surface, int depthFormat) override;
    void DestroySurfaceObject(RenderSurfaceBase* surface) override;

    void LoadTexture2DLevels(TextureID texture, const TextureUploadDesc& upload) override;
    void UploadTextureSubRect(TextureID texture, int mipLevel, const RectInt& rect,
                              const TextureUploadDesc& upload) override;
    void LoadTextureCubeFaces(TextureID texture, const TextureUploadDesc& upload) override;
    void LoadTexture3DLevels(TextureID texture, const TextureUploadDesc& upload) override;
    void DropTexture(TextureID texture) override;

    int CanStartFrame() const override { return 1; }
    void OpenFrame() override { SetInsideFrame(true); }
    void CloseFrame() override { SetInsideFrame(false); }
    void PresentBackBuffer() override;
    bool IsDeviceUsable() const override { return true; }
    void FinishCommands() override {}

    bool CaptureBackBufferPixels(int left, int bottom, int width, int height,
                                 std::uint8_t* rgba) override;
    bool ReadPixelsIntoImage(int left, int bottom, int width, int height, int destinationX,
                             int destinationY, ImageView& image) override;
    void CopyTargetToTexture(TextureID texture, TextureDimension dimension, int format,
                             int mipLevel, const RectInt& sourceRect, int destinationX,
                             int destinationY) override;
    void PrepareDrawConstants() override {}
    void RecreateDeviceObjects() override {}
    DynamicVBO* MakeDynamicVBO() override;
    void BindRenderTargets(const RenderTargetSetup& setup) override;

    bool IsMirroredWinding() const { return m_MirroredWinding; }
    const DeviceBlendState* GetBoundBlendState() const { return m_BoundBlend; }
    const DeviceDepthState* GetBoundDepthState() const { return m_BoundDepth; }
    const DeviceStencilState* GetBoundStencilState() const { return m_BoundStencil; }
    const DeviceRasterState* GetBoundRasterState() const { return m_BoundRaster; }
    int GetBoundStencilRef() const { return m_StencilRef; }
    int GetPresentCount() const { return m_PresentCount; }

private:
    std::vector<std::unique_ptr<DeviceBlendState>> m_BlendStates;
    std::vector<std::unique_ptr<DeviceDepthState>> m_DepthStates;
    std::vector<std::unique_ptr<DeviceStencilState>> m_StencilStates;
    std::vector<std::unique_ptr<DeviceRasterState>> m_RasterStates;
    const DeviceBlendState* m_BoundBlend = nullptr;
    const DeviceDepthState* m_BoundDepth = nullptr;
    const DeviceStencilState* m_BoundStencil = nullptr;
    const DeviceRasterState* m_BoundRaster = nullptr;
    int m_StencilRef = 0;
    bool m_LinearToSrgbWrite = false;
    bool m_Wireframe = false;
    bool m_MirroredWinding = false;
    RectInt m_Viewport;
    RectInt m_Scissor;
    bool m_ScissorOn = false;
    RenderSurfaceBase* m_ActiveColor[kMaxSupportedRenderTargets] = {};
    RenderSurfaceBase* m_ActiveDepth = nullptr;
    int m_ActiveColorCount = 0;
    int m_PresentCount = 0;
};
