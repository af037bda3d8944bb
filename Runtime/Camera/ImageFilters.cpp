#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/Camera/DeviceMatrixBackup.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Shaders/VeltaPropertySheet.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
constexpr std::uint32_t kBuiltinMaterialHideFlags = 61;

// Kept by instance id: a material gone with the object model is made again on next use.
PPtr<Material> s_BlitCopyMaterial;
PPtr<Material> s_BlitCopyFromArrayMaterial;

// The source rectangle in texture coordinates: the whole texture, or the used part of a
// texture kept padded at the device size (usage mode 6).
struct SourceRect
{
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
    bool flip = false;
};

SourceRect SourceRectOf(const Texture* source)
{
    SourceRect rect;
    if (source == nullptr)
        return rect;
    rect.flip = source->TexelSize().second < 0.0f;
    if (source->GetUsageMode() == 6 && source->Width() > 0 && source->Height() > 0)
    {
        rect.width = float(source->DataWidth()) / float(source->Width());
        rect.height = float(source->DataHeight()) / float(source->Height());
    }
    return rect;
}

void SetTextureProperty(ShaderPropertySheet& sheet, std::int32_t nameId, const Texture& texture)
{
    TextureEnvironment environment;
    environment.textureID = texture.TextureIdOf();
    environment.dimension = static_cast<TextureDimension>(texture.TextureDimension());
    sheet.SetTextureValue(nameId, environment);
}

// "_MainTex" scale and offset when the source is set, and the camera depth textures' scale
// and offset, all as a blit without a VR device draws them.
void SetBlitScaleOffsets(ShaderPropertySheet& sheet, bool setMain, const Vector2f& scale,
                         const Vector2f& offset)
{
    static const std::int32_t kMainTexture = PropertyIdForName("_MainTex");
    if (setMain)
        sheet.SetVectorValue(ScaleOffsetCompanionId(kMainTexture),
                             Vector4f(scale.x, scale.y, offset.x, offset.y));
    static const char* const kDepthScaleOffsets[] = {
        "_CameraDepthTexture_ST", "_CameraDepthNormalsTexture_ST", "_LastCameraDepthTexture_ST",
        "_LastCameraDepthNormalsTexture_ST"};
    for (const char* name : kDepthScaleOffsets)
        sheet.SetVectorValue(PropertyIdForName(name), Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
}

// Binds the destination when the flags ask for it, or when the current target must be
// resolved first or has random-write targets bound.
void BindBlitTarget(GfxDevice& device, RenderTexture* destination, std::uint32_t flags,
                    int cubeFace, int depthSlice)
{
    RenderTexture* active = RenderTexture::FindActive(0);
    const bool activeMultisampled = active != nullptr && active->GetAntiAliasing() > 1;
    if ((flags & kBlitBindTarget) == 0 && !activeMultisampled && !device.HasRandomWriteTargets())
        return;
    std::uint32_t bindFlags = activeMultisampled ? kBindResolveStaying : 0u;
    if ((flags & kBlitKeepViewport) != 0)
        bindFlags |= kBindKeepViewport;
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    int slice = 0;
    if (destination != nullptr)
    {
        destination->Create();
        color = destination->ColorSurface();
        depth = destination->DepthSurface();
        const int dimension = destination->TextureDimension();
        if (dimension == 5 || dimension == 3 || dimension == 6)
            slice = depthSlice;
    }
    RenderTexture* bound = destination;
    BindRenderTargetSurfaces(1, &color, depth, bound, 0, cubeFace, slice, bindFlags);
}

// Four vertices over the unit square at depth 0.1, white, with the source rectangle's
// texture coordinates on every unit.
void DrawQuadImmediate(GfxDevice& device, const SourceRect& rect)
{
    const float v0 = rect.flip ? rect.y + rect.height : rect.y;
    const float v1 = rect.flip ? rect.y : rect.y + rect.height;
    const float right = rect.x + rect.width;
    device.ImmediateBeginPrimitive(kPrimitiveQuads);
    device.ImmediateSetColor(1.0f, 1.0f, 1.0f, 1.0f);
    const struct
    {
        float x, y, u, v;
    } corners[] = {{0, 0, rect.x, v0}, {0, 1, rect.x, v1}, {1, 1, right, v1}, {1, 0, right, v0}};
    for (const auto& corner : corners)
    {
        device.ImmediateSetTexCoordAllUnits(corner.u, corner.v, 0.0f);
        device.ImmediateAddVertex(corner.x, corner.y, 0.1f);
    }
    device.ImmediateEndAndDraw();
}

// Puts the device's wireframe flag back on every way out.
class WireframeOff
{
public:
    explicit WireframeOff(GfxDevice& device) : m_Device(device), m_Saved(device.GetWireframeFill())
    {
        device.SetWireframeFill(false);
    }
    ~WireframeOff() { m_Device.SetWireframeFill(m_Saved); }
    WireframeOff(const WireframeOff&) = delete;
    WireframeOff& operator=(const WireframeOff&) = delete;

private:
    GfxDevice& m_Device;
    bool m_Saved;
};

// Releases the blit's own property sheet on every way out.
struct BlitSheet
{
    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemTempAlloc);
    BlitSheet() = default;
    ~BlitSheet() { sheet->Release(); }
    BlitSheet(const BlitSheet&) = delete;
    BlitSheet& operator=(const BlitSheet&) = delete;
};

void BlitPasses(PassContext& context, Texture* source, RenderTexture* destination,
                int depthSlice, Material& material, int pass, std::uint32_t flags, int cubeFace,
                const Vector2f& scale, const Vector2f& offset)
{
    const int passCount = material.GetPassCount();
    if (pass != -1 && (pass < 0 || pass >= passCount))
    {
        ErrorString(FormatString("Invalid pass number (%d) for Graphics.Blit (Material \"%s\" with "
                                 "%d passes)",
                                 pass, material.GetName(), passCount));
        return;
    }
    GfxDevice& device = GetGfxDevice();
    WireframeOff wireframe(device);
    DeviceMatrixBackup matrices;
    matrices.Save(device);
    LoadUnitOrthoMatrices(device, -1.0f, 100.0f);
    BindBlitTarget(device, destination, flags, cubeFace, depthSlice);

    const SourceRect rect = SourceRectOf(source);
    const bool setMain = (flags & kBlitSetMainTexture) != 0;
    const int first = pass == -1 ? 0 : pass;
    const int end = pass == -1 ? passCount : pass + 1;
    for (int i = first; i < end; ++i)
    {
        // The material's keywords join the context's while the pass is applied.
        if (material.SetPass(i, context, 0, 1) == -1)
            continue;
        // The device takes every value of the programs from the sheet it is given, so the
        // blit's values go on top of a copy of the material's.
        BlitSheet blit;
        if (const SharedMaterialData* live = material.GetSharedData())
            blit.sheet->CopyFrom(live->sheet);
        static const std::int32_t kMainTexture = PropertyIdForName("_MainTex");
        if (setMain && source != nullptr)
            SetTextureProperty(*blit.sheet, kMainTexture, *source);
        SetBlitScaleOffsets(*blit.sheet, setMain, scale, offset);
        device.ApplyPropertySheet(*blit.sheet);
        DrawQuadImmediate(device, rect);
    }
}

Material* FindOrMakeCopyMaterial(PPtr<Material>& kept, const char* shaderName, const char* missing)
{
    if (Material* existing = kept)
        return existing;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
    {
        ErrorString(missing);
        return nullptr;
    }
    Material* material = Material::CreateWithShader(shader, kBuiltinMaterialHideFlags);
    kept = PPtr<Material>(material);
    return material;
}
} // namespace

void BlitWithMaterial(PassContext& context, Texture* source, RenderTexture* destination,
                      int depthSlice, Material& material, int pass, std::uint32_t flags,
                      int cubeFace, const Vector2f& scale, const Vector2f& offset)
{
    static const std::int32_t kMainTexture = PropertyIdForName("_MainTex");
    if ((flags & kBlitSetMainTexture) == 0 && material.HasProperty(kMainTexture))
        flags |= kBlitSetMainTexture;
    BlitPasses(context, source, destination, depthSlice, material, pass, flags, cubeFace, scale,
               offset);
}

Material* GetBlitCopyMaterial(bool textureArray)
{
    return textureArray
               ? FindOrMakeCopyMaterial(s_BlitCopyFromArrayMaterial, "Hidden/VR/BlitCopyFromTexArray",
                                        "Unable to use Blit from Texture Array. Shader is not yet "
                                        "initialized!")
               : FindOrMakeCopyMaterial(s_BlitCopyMaterial, "Hidden/BlitCopy",
                                        "Unable to use Blit. Shader is not yet initialized!");
}
