#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DeviceMatrixBackup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Player/RenderBufferServices.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Shaders/VeltaPropertySheet.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureFormat.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t kBuiltinMaterialHideFlags = 61;

// Kept by instance id: a material gone with the object model is made again on next use.
PPtr<Material> s_BlitCopyMaterial;
PPtr<Material> s_BlitCopyFromArrayMaterial;
PPtr<Material> s_BlitCopyDepthMaterial;

constexpr const char* kTemporaryName = "ImageEffects Temp";
constexpr int kDimension2DArray = 5;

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

// Releases the blit's own property sheet on every way out. Plain new allocates the sheet with
// NewDelete, and its last release frees it with the label it carries, so it carries that one.
struct BlitSheet
{
    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemNewDelete);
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

Material* GetBlitCopyDepthMaterial()
{
    return FindOrMakeCopyMaterial(s_BlitCopyDepthMaterial, "Hidden/BlitCopyDepth",
                                  "Unable to use Blit. Shader is not yet initialized!");
}

namespace
{
// The filter's behaviour's place among its game object's components; -1 without one.
int ComponentPosition(const Object* behaviour)
{
    if (behaviour == nullptr || !behaviour->IsDerivedFrom(Velta::Component::s_TypeRecord))
        return -1;
    const auto* component = static_cast<const Velta::Component*>(behaviour);
    const GameObject* gameObject = component->GetGameObject();
    return gameObject != nullptr ? gameObject->GetComponentIndex(component) : -1;
}

void RemoveFrom(ImageFilterList& list, const Object* behaviour)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [behaviour](const ImageFilter& f) { return f.behaviour == behaviour; }),
               list.end());
}
} // namespace

void ImageFilterLists::Add(const ImageFilter& filter)
{
    Remove(filter.behaviour);
    ImageFilterList& list = filter.opaque ? opaque : final;
    const int position = ComponentPosition(filter.behaviour);
    auto at = list.end();
    while (at != list.begin() && ComponentPosition(std::prev(at)->behaviour) > position)
        --at;
    list.insert(at, filter);
}

void ImageFilterLists::Remove(const Object* behaviour)
{
    RemoveFrom(opaque, behaviour);
    RemoveFrom(final, behaviour);
}

namespace ImageFilters
{
bool IsFloatColorFormat(int format)
{
    switch (format)
    {
    case 1:
    case 2:
    case 3:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 22:
        return true;
    default:
        return false;
    }
}

namespace
{
// The colour formats of the chain's temporaries: half floats for HDR, 8 bits a channel else.
int StackColorFormat(bool hdr)
{
    constexpr int kArgb32 = 0;
    constexpr int kArgbHalf = 2;
    return hdr ? kArgbHalf : kArgb32;
}

RenderTexture* AcquireTemporary(const RenderTextureDesc& desc)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    Object* object = InstanceIdToObject(pool->AcquireWithDesc(desc));
    if (object == nullptr || !object->IsDerivedFrom(RenderTexture::s_TypeRecord))
        return nullptr;
    auto* texture = static_cast<RenderTexture*>(object);
    texture->SetUVFlip(true);
    texture->SetName(kTemporaryName);
    return texture;
}

void Surfaces(RenderTexture* target, RenderSurfaceBase*& color, RenderSurfaceBase*& depth)
{
    if (target != nullptr)
    {
        color = target->ColorSurface();
        depth = target->DepthSurface();
        return;
    }
    GfxDevice& device = GetGfxDevice();
    color = device.BackBufferColorSurface();
    depth = device.BackBufferDepthSurface();
}

int SliceFor(const RenderTexture* destination)
{
    return destination != nullptr && destination->TextureDimension() == kDimension2DArray ? -1 : 0;
}

// A target for the step: one like `like`, or the size of the screen for the back buffer.
RenderTexture* TemporaryFor(RenderTexture* like, bool hdr, bool forceSRGB)
{
    if (like == nullptr)
        return GetTemporaryScreen(false, hdr, 1, false, false, false);
    if (!forceSRGB)
        return GetTemporaryLike(*like, hdr);
    RenderTextureDesc desc = like->GetRenderTextureDesc();
    desc.antiAliasing = 1;
    desc.colorFormat = StackColorFormat(hdr);
    desc.depthFormat = 0;
    desc.flags |= RenderTextureDesc::kSRGB;
    return AcquireTemporary(desc);
}

void PrepareTarget(RenderTexture* target)
{
    DiscardTargetContents(target);
    if (target != nullptr)
        target->Create();
}

void CopyWithoutFilters(PassContext& context, RenderTexture* source, RenderTexture* destination,
                        const ImageFilterStackTargets& stack)
{
    MarkResolvedSource(destination, true);
    DiscardTargetContents(destination);
    GfxDevice& device = GetGfxDevice();
    const RectInt saved = device.GetViewportRect();
    bool keepViewport = false;
    if (destination != nullptr && stack.firstCameraIsLast)
    {
        device.SetViewportRect(stack.firstCameraPixelRect);
        keepViewport = true;
    }
    Blit(context, source, destination, SliceFor(destination), keepViewport);
    device.SetViewportRect(saved);
}
} // namespace

RenderTexture* GetTemporaryLike(const RenderTexture& like, bool hdr)
{
    RenderTextureDesc desc = like.GetRenderTextureDesc();
    desc.antiAliasing = 1;
    desc.colorFormat = StackColorFormat(hdr);
    desc.depthFormat = 0;
    return AcquireTemporary(desc);
}

RenderTexture* GetTemporaryScreen(bool withDepth, bool hdr, int antiAliasing, bool halfWidth,
                                  bool halfHeight, bool stereoArray)
{
    RenderTextureDesc desc;
    desc.width = halfWidth ? -2 : -1;
    desc.height = halfHeight ? -2 : -1;
    desc.antiAliasing = antiAliasing;
    desc.depthFormat = withDepth ? 2 : 0;
    desc.colorFormat = StackColorFormat(hdr);
    desc.dimension = stereoArray ? kDimension2DArray : 2;
    desc.volumeDepth = stereoArray ? 2 : 1;
    desc.flags = RenderTextureDesc::kSRGB;
    return AcquireTemporary(desc);
}

void ReleaseTemporary(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->Release(texture->GetInstanceID());
}

void DiscardTargetContents(RenderTexture* target)
{
    if (target != nullptr && !target->IsCreated() && !target->Create())
        return;
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    Surfaces(target, color, depth);
    GfxDevice& device = GetGfxDevice();
    if (color != nullptr && color != device.BackBufferColorSurface())
        device.DiscardSurfaceContents(color);
    if (depth != nullptr)
        device.ClearSurfaceResolveFlag(depth);
}

void MarkResolvedSource(RenderTexture* target, bool on)
{
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    Surfaces(target, color, depth);
    if (color == nullptr || color->samples <= 1)
        return;
    constexpr std::uint32_t kUseResolvedBuffer = 4;
    GfxDevice& device = GetGfxDevice();
    device.SetSurfaceFlags(color, on ? kUseResolvedBuffer : 0u);
    if (depth != nullptr)
        device.SetSurfaceFlags(depth, on ? kUseResolvedBuffer : 0u);
}

void RunFilterChain(PassContext& context, RenderTexture* source, RenderTexture* destination,
                    const ImageFilterList& filters, const ImageFilterStackTargets& stack)
{
    if (GetGraphicsCaps().npotSupport <= 0)
        return;
    const std::size_t count = filters.size();
    if (count == 0)
    {
        if (source != destination)
            CopyWithoutFilters(context, source, destination, stack);
        return;
    }
    bool hdr = source != nullptr && IsFloatColorFormat(source->GetColorFormat());
    const bool linear = IsLinearColorSpace();
    RenderTexture* current = source;
    auto releaseRead = [&](RenderTexture* read) {
        if (read != source)
            ReleaseTemporary(read);
    };
    for (std::size_t i = 0; i + 1 < count; ++i)
    {
        hdr = hdr && !filters[i].transformsToLDR;
        RenderTexture* next = TemporaryFor(current, hdr, linear && current != nullptr);
        PrepareTarget(next);
        filters[i].callback(filters[i].behaviour, current, next);
        releaseRead(current);
        current = next;
    }
    const ImageFilter& last = filters[count - 1];
    RenderTexture* temporary = nullptr;
    RenderTexture* target = destination;
    if (current == destination)
        target = temporary = destination != nullptr ? TemporaryFor(destination, hdr, false)
                                                    : TemporaryFor(nullptr, hdr, false);
    MarkResolvedSource(target, true);
    PrepareTarget(target);
    last.callback(last.behaviour, current, target);
    releaseRead(current);
    if (temporary != nullptr)
    {
        MarkResolvedSource(temporary, true);
        DiscardTargetContents(destination);
        Blit(context, temporary, destination, SliceFor(destination), false);
        ReleaseTemporary(temporary);
    }
}

RenderTexture* RenderOpaqueImageFilters(PassContext& context, const ImageFilterList& filters,
                                        const ImageFilterStackTargets& stack)
{
    const ImageFilterList copy = filters;
    RunFilterChain(context, stack.finalTargetForced, stack.finalTargetForced, copy, stack);
    return stack.targetForCamera;
}

RenderTexture* RenderImageFilters(PassContext& context, const ImageFilterList& filters,
                                  const ImageFilterStackTargets& stack)
{
    const ImageFilterList copy = filters;
    RunFilterChain(context, stack.finalTargetForced, stack.finalTarget, copy, stack);
    return stack.firstCameraIsLast ? stack.destination : stack.targetForCamera;
}

void Blit(PassContext& context, Texture* source, RenderTexture* destination, int depthSlice,
          bool keepViewport)
{
    if (source == nullptr && destination != nullptr)
    {
        Rectf region{0.0f, 0.0f, float(destination->Width()), float(destination->Height())};
        if (const Camera* camera = RenderManager::GetCurrentCamera())
            region = camera->ComputePixelViewport(true);
        const RectInt pixels = RectToPixelRectRounded(region);
        destination->GrabActiveTarget(pixels.x, pixels.y, pixels.width, pixels.height);
        return;
    }
    if (source == destination)
        return;
    const auto* sourceTarget = source != nullptr && source->IsDerivedFrom(RenderTexture::s_TypeRecord)
                                   ? static_cast<const RenderTexture*>(source)
                                   : nullptr;
    Material* material =
        sourceTarget != nullptr && RenderTextureFormatIsDepth(sourceTarget->GetColorFormat())
            ? GetBlitCopyDepthMaterial()
            : GetBlitCopyMaterial(source != nullptr && source->TextureDimension() == kDimension2DArray);
    if (material == nullptr)
        return;
    const std::uint32_t flags = keepViewport ? kBlitBindTarget | kBlitKeepViewport : kBlitBindTarget;
    BlitWithMaterial(context, source, destination, depthSlice, *material, -1, flags, -1,
                     Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

void BlitMultiTap(PassContext& context, Texture* source, RenderTexture* destination,
                  int depthSlice, Material& material, int offsetCount, const Vector2f* offsets,
                  int cubeFace)
{
    GfxDevice& device = GetGfxDevice();
    BindBlitTarget(device, destination, kBlitBindTarget, cubeFace, depthSlice);
    static const std::int32_t kMainTexture = PropertyIdForName("_MainTex");
    static const std::int32_t kBlurOffsets = PropertyIdForName("_BlurOffsets");
    const bool hasMain = material.HasProperty(kMainTexture);
    const float texelX = source != nullptr && source->Width() > 0 ? 1.0f / float(source->Width()) : 0.0f;
    const float texelY = source != nullptr && source->Height() > 0 ? 1.0f / float(source->Height()) : 0.0f;
    const bool flip = source != nullptr && source->TexelSize().second < 0.0f;
    DeviceMatrixBackup matrices;
    matrices.Save(device);
    LoadUnitOrthoMatrices(device, -1.0f, 100.0f);
    const int passCount = material.GetPassCount();
    const float sign = flip ? -1.0f : 1.0f;
    for (int pass = 0; pass < passCount; ++pass)
    {
        const Vector2f first = offsetCount > 0 ? offsets[0] : Vector2f(0.0f, 0.0f);
        material.SetColor(kBlurOffsets, Vector4f(first.x, first.y, 0.0f, flip ? 1.0f : 0.0f));
        if (material.SetPass(pass, context, 0, 1) == -1)
            continue;
        // The blit's values on top of a copy of the material's, as the device takes them all
        // from one sheet.
        BlitSheet blit;
        if (const SharedMaterialData* live = material.GetSharedData())
            blit.sheet->CopyFrom(live->sheet);
        if (hasMain && source != nullptr)
            SetTextureProperty(*blit.sheet, kMainTexture, *source);
        SetBlitScaleOffsets(*blit.sheet, hasMain, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
        device.ApplyPropertySheet(*blit.sheet);
        device.ImmediateBeginPrimitive(kPrimitiveQuads);
        device.ImmediateSetColor(1.0f, 1.0f, 1.0f, 1.0f);
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const auto& corner : corners)
        {
            const float baseV = corner[1] == 0.0f ? (flip ? 1.0f : 0.0f) : (flip ? 0.0f : 1.0f);
            for (int unit = 0; unit < offsetCount; ++unit)
                device.ImmediateSetTexCoord(unit, offsets[unit].x * texelX + corner[0],
                                            sign * offsets[unit].y * texelY + baseV, 0.0f);
            device.ImmediateAddVertex(corner[0], corner[1], 0.1f);
        }
        device.ImmediateEndAndDraw();
    }
    if (hasMain)
        material.SetTexture(kMainTexture, nullptr);
}
} // namespace ImageFilters
