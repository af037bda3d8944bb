#include "Runtime/Shaders/GrabTextures.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/VeltaPropertySheet.h"
#include "Runtime/Textures/RenderTexture.h"

#include <utility>
#include <vector>

namespace
{
constexpr int kNoDepthBuffer = 0;
constexpr int kBilinearFilter = 1;

// Pool instance ids: the default grab texture (0 = none) and the named ones in grab order.
struct GrabTextureHolder
{
    std::int32_t defaultTexture = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> named;
};

GrabTextureHolder& Holder()
{
    static GrabTextureHolder holder;
    return holder;
}

RenderTexture* PooledTexture(std::int32_t instanceId)
{
    return static_cast<RenderTexture*>(
        InstanceIdToObjectOfType(instanceId, RenderTexture::s_TypeRecord));
}

void ReleaseToPool(std::int32_t instanceId)
{
    if (instanceId == 0)
        return;
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->Release(instanceId);
}

std::int32_t GrabNameOf(const ShaderPass& pass, bool* defaultName)
{
    *defaultName = pass.grabTextureName == -1;
    return *defaultName ? DefaultGrabTextureNameId() : pass.grabTextureName;
}

// The texture as a property of the sheet, scale (1, 1) and offset (0, 0).
void SetRenderTextureProperty(ShaderPropertySheet& sheet, std::int32_t nameId,
                              const RenderTexture& texture)
{
    TextureEnvironment environment;
    environment.textureID = texture.TextureIdOf();
    environment.dimension = static_cast<TextureDimension>(texture.TextureDimension());
    sheet.SetTextureValue(nameId, environment);
    Vector4f scaleOffset;
    scaleOffset.x = 1.0f;
    scaleOffset.y = 1.0f;
    sheet.SetVectorValue(ScaleOffsetCompanionId(nameId), scaleOffset);
}

RenderTexture* NewGrabTexture(int width, int height, int format, const RectInt& viewport,
                              bool copyNow)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr || width <= 0 || height <= 0)
        return nullptr;
    const std::int32_t id = pool->Acquire(width, height, kNoDepthBuffer, format, 0, 0, 0, 1);
    RenderTexture* texture = PooledTexture(id);
    if (texture == nullptr)
    {
        ReleaseToPool(id);
        return nullptr;
    }
    texture->SetName("GrabPass Temp");
    if (!texture->IsCreated())
        texture->Create();
    texture->SetUVFlip(false);
    if (copyNow)
        texture->GrabActiveTarget(viewport.x, viewport.y, width, height);
    texture->ChangeFilterMode(kBilinearFilter);
    return texture;
}

RectInt PreparedRegion(const Camera& camera, const RenderTexture& texture)
{
    RectInt region;
    const RenderTexture* target = camera.GetTargetTexture();
    if (camera.IsSinglePassStereoActive() && target != nullptr)
    {
        region.width = target->DataWidth();
        region.height = target->DataHeight();
    }
    else
        region = RectToPixelRectRounded(camera.ComputePixelViewport(true));
    texture.ClampRectToSize(region.x, region.y, region.width, region.height);
    return region;
}
} // namespace

PreparedGrabPass::PreparedGrabPass() : properties(new ShaderPropertySheet(kMemShader)) {}

PreparedGrabPass::~PreparedGrabPass()
{
    properties->Release();
}

PreparedGrabPass* GrabPassPreparationMap::Find(std::int32_t nameId) const
{
    auto found = m_Records.find(nameId);
    return found != m_Records.end() ? found->second.get() : nullptr;
}

PreparedGrabPass& GrabPassPreparationMap::Insert(std::int32_t nameId)
{
    std::unique_ptr<PreparedGrabPass>& slot = m_Records[nameId];
    if (slot == nullptr)
        slot = std::make_unique<PreparedGrabPass>();
    return *slot;
}

std::int32_t DefaultGrabTextureNameId()
{
    static const std::int32_t id = PropertyIdForName("_GrabTexture");
    return id;
}

RenderTexture* AcquireGrabTexture(const Camera& camera, std::int32_t nameId, bool defaultName,
                                  bool copyNow, bool* reused)
{
    *reused = false;
    const RectInt viewport = RectToPixelRectRounded(camera.ComputePixelViewport(true));
    int width = viewport.width;
    int height = viewport.height;
    if (const RenderTexture* active = RenderTexture::FindActive(0))
    {
        width = active->DataWidth();
        height = active->DataHeight();
    }
    const int format = camera.DefaultRenderTextureFormat();
    GrabTextureHolder& holder = Holder();
    if (defaultName || nameId == DefaultGrabTextureNameId())
    {
        ReleaseToPool(holder.defaultTexture);
        holder.defaultTexture = 0;
        RenderTexture* texture = NewGrabTexture(width, height, format, viewport, copyNow);
        if (texture != nullptr)
            holder.defaultTexture = texture->GetInstanceID();
        return texture;
    }
    for (const auto& [name, id] : holder.named)
        if (name == nameId)
        {
            *reused = true;
            return PooledTexture(id);
        }
    RenderTexture* texture = NewGrabTexture(width, height, format, viewport, copyNow);
    if (texture != nullptr)
        holder.named.emplace_back(nameId, texture->GetInstanceID());
    return texture;
}

void ApplyGrabPassNow(const ShaderPass& pass, PassContext& context)
{
    const Camera* camera = RenderManager::GetCurrentCamera();
    if (camera == nullptr || context.properties == nullptr)
        return;
    bool defaultName = false;
    const std::int32_t nameId = GrabNameOf(pass, &defaultName);
    bool reused = false;
    if (RenderTexture* texture = AcquireGrabTexture(*camera, nameId, defaultName, true, &reused))
        SetRenderTextureProperty(*context.properties, nameId, *texture);
}

bool PrepareGrabPass(GrabPassPreparationMap& map, const ShaderPass& pass, const Camera& camera,
                     PassContext& context)
{
    bool defaultName = false;
    const std::int32_t nameId = GrabNameOf(pass, &defaultName);
    if (PreparedGrabPass* known = map.Find(nameId))
    {
        if (const RenderTexture* texture = RenderTexture::FindBySurface(known->surface))
            known->region = PreparedRegion(camera, *texture);
        return true;
    }
    bool reused = false;
    RenderTexture* texture = AcquireGrabTexture(camera, nameId, defaultName, false, &reused);
    if (texture == nullptr || texture->ColorSurface() == nullptr)
        return false;
    PreparedGrabPass& record = map.Insert(nameId);
    record.surface = texture->ColorSurface();
    record.region = PreparedRegion(camera, *texture);
    record.colorFormat = texture->GetColorFormat();
    SetRenderTextureProperty(*record.properties, nameId, *texture);
    record.state = static_cast<std::uint8_t>((defaultName ? PreparedGrabPass::kDefaultName : 0) |
                                             (reused ? PreparedGrabPass::kReused : 0));
    if (context.properties != nullptr)
        context.properties->CopyTextureProperty(*record.properties, nameId);
    return true;
}

void ApplyPreparedGrabPass(GrabPassPreparationMap& map, const ShaderPass& pass,
                           PassContext& context)
{
    bool defaultName = false;
    const std::int32_t nameId = GrabNameOf(pass, &defaultName);
    PreparedGrabPass* record = map.Find(nameId);
    if (record == nullptr)
        return;
    // A named texture already filled for this camera keeps its contents.
    if (record->state != PreparedGrabPass::kReused)
    {
        const RectInt& r = record->region;
        CopyActiveTargetToSurface(record->surface, nullptr, record->colorFormat, r.x, r.y, r.width, r.height);
        record->state |= PreparedGrabPass::kReused;
    }
    if (context.properties != nullptr)
        context.properties->CopyTextureProperty(*record->properties, nameId);
}

void ReleaseGrabTextures()
{
    GrabTextureHolder& holder = Holder();
    ReleaseToPool(holder.defaultTexture);
    holder.defaultTexture = 0;
    for (const auto& entry : holder.named)
        ReleaseToPool(entry.second);
    holder.named.clear();
}

void ResetGrabTextures()
{
    GrabTextureHolder& holder = Holder();
    holder.defaultTexture = 0;
    holder.named.clear();
}
