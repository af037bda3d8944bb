#include "Runtime/Textures/CustomRenderTextureManager.h"

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceRecreateCallbacks.h"
#include "Runtime/GfxDevice/GfxStateDescriptions.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/CustomRenderTexture.h"
#include "Runtime/Textures/TextureCopy.h"

#include <algorithm>
#include <map>
#include <optional>

namespace
{
CustomRenderTextureManager* gManager = nullptr;

void AddUnique(std::vector<CustomRenderTexture*>& list, CustomRenderTexture* texture)
{
    if (std::find(list.begin(), list.end(), texture) == list.end())
        list.push_back(texture);
}

void Remove(std::vector<CustomRenderTexture*>& list, CustomRenderTexture* texture)
{
    list.erase(std::remove(list.begin(), list.end(), texture), list.end());
}

// The faces (cube), slices (3D) or the one index a texture draws.
int IndexCount(const CustomRenderTexture& texture)
{
    switch (texture.TextureDimension())
    {
    case 2:
        return 1;
    case 4:
        return 6;
    default:
        return texture.GetVolumeDepth();
    }
}

// The main thread's shared rendering state, or a private one where none was made (tools and
// tests without engine start-up).
class RenderingContext
{
public:
    PassContext& Get()
    {
        if (PassContext* global = PassContext::GetGlobal())
            return *global;
        if (!m_Local)
            m_Local.emplace();
        return *m_Local;
    }

private:
    std::optional<PassContext> m_Local;
};

// The device callback: the device's objects were made again.
void ReinitializeAllTextures()
{
    if (gManager != nullptr)
        gManager->ReinitializeAll();
}

bool FaceSkipped(const CustomRenderTexture& texture, int index)
{
    return texture.TextureDimension() == 4 && (texture.m_CubemapFaceMask & (1u << index)) == 0;
}
} // namespace

CustomRenderTextureManager* GetCustomRenderTextureManager()
{
    return gManager;
}

void CreateCustomRenderTextureManager()
{
    if (gManager != nullptr)
        return;
    gManager = new CustomRenderTextureManager();
    GetGfxDeviceRecreateCallbacks().Register(&ReinitializeAllTextures);
}

void DestroyCustomRenderTextureManager()
{
    GetGfxDeviceRecreateCallbacks().Unregister(&ReinitializeAllTextures);
    delete gManager;
    gManager = nullptr;
}

CustomRenderTextureManager::CustomRenderTextureManager()
    : m_CentersId(PropertyIdForName("CustomRenderTextureCenters")),
      m_SizesAndRotationsId(PropertyIdForName("CustomRenderTextureSizesAndRotations")),
      m_PrimitiveIdsId(PropertyIdForName("CustomRenderTexturePrimitiveIDs")),
      m_ParametersId(PropertyIdForName("CustomRenderTextureParameters")),
      m_InfoId(PropertyIdForName("_CustomRenderTextureInfo")),
      m_SelfTexture2DId(PropertyIdForName("_SelfTexture2D")),
      m_SelfTexture3DId(PropertyIdForName("_SelfTexture3D")),
      m_SelfTextureCubeId(PropertyIdForName("_SelfTextureCube")),
      m_ColorId(PropertyIdForName("_Color")),
      m_MainTextureId(PropertyIdForName("_MainTex"))
{
}

void CustomRenderTextureManager::SetMaterialArrayDefaults(CustomRenderTexture& texture)
{
    Material* material = texture.GetMaterial();
    if (material == nullptr)
        return;
    const Vector4f zeros[CustomRenderTexture::kMaxZonesPerBatch] = {};
    const float ids[CustomRenderTexture::kMaxZonesPerBatch] = {};
    material->SetVectorArray(m_CentersId, zeros, CustomRenderTexture::kMaxZonesPerBatch);
    material->SetVectorArray(m_SizesAndRotationsId, zeros, CustomRenderTexture::kMaxZonesPerBatch);
    material->SetFloatArray(m_PrimitiveIdsId, ids, CustomRenderTexture::kMaxZonesPerBatch);
}

void CustomRenderTextureManager::Register(CustomRenderTexture& texture)
{
    if (std::find(m_All.begin(), m_All.end(), &texture) != m_All.end())
        return;
    SetMaterialArrayDefaults(texture);
    if (Material* material = texture.GetMaterial())
        if (!Shader::IsSupported(material->GetShader()))
        {
            material->BuildPropertySheet();
            return;
        }
    m_RefreshDependencies.push_back(&texture);
    m_All.push_back(&texture);
    AssignLists(texture);
}

void CustomRenderTextureManager::Unregister(CustomRenderTexture& texture)
{
    for (auto* list : {&m_UpdateOnce, &m_InitOnce, &m_Realtime, &m_InitEveryFrame, &m_RefreshDependencies})
        Remove(*list, &texture);
    texture.ClearDependencies();
    texture.ClearDependents();
    Remove(m_All, &texture);
}

void CustomRenderTextureManager::AssignLists(CustomRenderTexture& texture)
{
    const int init = texture.m_InitializationMode;
    const int update = texture.m_UpdateMode;
    if (update == 1)
        Remove(m_UpdateOnce, &texture);
    if (init == 1)
        Remove(m_InitOnce, &texture);
    Remove(m_Realtime, &texture);
    Remove(m_InitEveryFrame, &texture);
    if (init == 1)
        AddUnique(m_InitEveryFrame, &texture);
    else if (init == 0)
        AddUnique(m_InitOnce, &texture);
    if (update == 1)
    {
        AddUnique(m_Realtime, &texture);
        m_RealtimeNeedsSorting = true;
    }
    else if (update == 0)
        AddUnique(m_UpdateOnce, &texture);
}

void CustomRenderTextureManager::CreateResources()
{
    m_ResourcesCreated = true;
    constexpr std::uint32_t kBuiltinMaterialHideFlags = 61;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* copy = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopy") : nullptr;
    if (copy != nullptr && m_CopyMaterial.Get() == nullptr)
        m_CopyMaterial = PPtr<Material>(Material::CreateWithShader(copy, kBuiltinMaterialHideFlags));
    if (GfxDevice* device = GetGfxDevicePointer())
    {
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = kFuncAlways;
        m_DepthState = device->MakeDepthStateObject(depth);
    }
}

void CustomRenderTextureManager::Update(bool force, std::int32_t frameCount, float deltaTime)
{
    if (frameCount == m_LastFrame && !force)
        return;
    m_LastFrame = frameCount;
    if (!m_ResourcesCreated)
        CreateResources();
    std::vector<CustomRenderTexture*> refresh;
    refresh.swap(m_RefreshDependencies);
    for (CustomRenderTexture* texture : refresh)
        texture->RefreshDependencies();
    // A frame step may append to the update-once list but never changes the registrations.
    for (CustomRenderTexture* texture : m_All)
        texture->FrameStep(deltaTime);
    InitializeTextures(m_InitOnce);
    InitializeTextures(m_InitEveryFrame);
    UpdateTextures(m_UpdateOnce, true);
    UpdateTextures(m_Realtime, m_RealtimeNeedsSorting);
    m_UpdateOnce.clear();
    m_InitOnce.clear();
    m_RealtimeNeedsSorting = false;
}

void CustomRenderTextureManager::ReinitializeAll()
{
    CreateResources();
    for (CustomRenderTexture* texture : m_All)
    {
        SetMaterialArrayDefaults(*texture);
        if (texture->m_InitializationMode != 1)
            AddUnique(m_InitOnce, texture);
        if (texture->m_UpdateMode != 1)
            m_UpdateOnce.push_back(texture);
    }
}

void CustomRenderTextureManager::Bind(CustomRenderTexture& texture, bool secondBuffer, int index)
{
    RenderTexture* target = secondBuffer ? texture.SecondBuffer() : &texture;
    const int dimension = texture.TextureDimension();
    RenderTexture::BindAsRenderTarget(target, 0, dimension == 4 ? index : -1,
                                      dimension == 3 ? index : 0, 0);
}

void CustomRenderTextureManager::InitializeTextures(const std::vector<CustomRenderTexture*>& list)
{
    RenderTexture* active = RenderTexture::FindActive(0);
    for (CustomRenderTexture* texture : list)
    {
        const int count = IndexCount(*texture);
        const bool doubled = texture->m_DoubleBuffered && texture->SecondBuffer() != nullptr;
        for (int i = 0; i < count; ++i)
        {
            if (FaceSkipped(*texture, i))
                continue;
            Bind(*texture, doubled, i);
            InitializeFace(*texture, i);
            if (doubled)
            {
                Bind(*texture, false, i);
                InitializeFace(*texture, i);
            }
        }
    }
    RenderTexture::BindAsRenderTarget(active, 0, -1, 0, 0);
}

void CustomRenderTextureManager::InitializeFace(CustomRenderTexture& texture, int index)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    const ColorRGBA& init = texture.m_InitColor;
    Material* initMaterial = texture.m_InitSource == 1 ? texture.GetInitMaterial() : nullptr;
    Texture* initTexture = initMaterial == nullptr ? texture.GetInitTexture() : nullptr;
    Material* copy = m_CopyMaterial;
    const Vector2f scale(1.0f, 1.0f);
    const Vector2f offset(0.0f, 0.0f);
    RenderingContext rendering;
    PassContext& context = rendering.Get();
    if (initMaterial != nullptr)
    {
        SetDrawVectors(*initMaterial, texture, index);
        BlitWithMaterial(context, nullptr, &texture, 0, *initMaterial, -1, 0, -1, scale, offset);
    }
    else if (initTexture != nullptr && copy != nullptr)
    {
        copy->SetColor(m_ColorId, Vector4f(init.r, init.g, init.b, init.a));
        copy->SetTexture(m_MainTextureId, initTexture);
        BlitWithMaterial(context, nullptr, &texture, 0, *copy, -1, 0, -1, scale, offset);
    }
    else
    {
        const float colour[4] = {init.r, init.g, init.b, init.a};
        device->ClearTarget(kGfxClearColor, colour, 1.0f, 0);
    }
}

void CustomRenderTextureManager::SetDrawVectors(Material& material, const CustomRenderTexture& texture,
                                                int index)
{
    const float depth = float(texture.GetVolumeDepth());
    material.SetVectorLiveOnly(m_InfoId, Vector4f(float(texture.DataWidth()), float(texture.DataHeight()),
                                                  depth, float(index)));
    material.SetVectorLiveOnly(m_ParametersId,
                               Vector4f(texture.m_UpdateZoneSpace == 1 ? 1.0f : 0.0f, float(index) / depth,
                                        texture.TextureDimension() == 3 ? 1.0f : 0.0f, 0.0f));
}

void CustomRenderTextureManager::UpdateTextures(std::vector<CustomRenderTexture*>& list, bool sort)
{
    if (sort)
        SortByDependencies(list);
    RenderTexture* active = RenderTexture::FindActive(0);
    for (CustomRenderTexture* texture : list)
    {
        if (texture->m_UpdateMode == 1 && texture->m_UpdatePeriod > texture->m_TimeSinceUpdate)
            continue;
        texture->m_TimeSinceUpdate = 0.0f;
        const bool doubled = texture->m_DoubleBuffered && texture->SecondBuffer() != nullptr;
        if (doubled)
            CopyTextureWhole(texture->SecondBuffer(), texture);
        int first = 0;
        int end = texture->TextureDimension() == 4 ? 6 : 1;
        if (texture->TextureDimension() == 3)
        {
            end = texture->GetVolumeDepth();
            if (!texture->Zones().empty())
            {
                const float scale = texture->m_UpdateZoneSpace == 1 ? 1.0f : float(end);
                int lowest = 0;
                int highest = 0;
                bool any = false;
                for (const CustomRenderTexture::UpdateZoneInfo& zone : texture->Zones())
                {
                    const int lo = int((zone.updateZoneCenter.z - zone.updateZoneSize.z / 2) * scale);
                    const int count = int(zone.updateZoneSize.z * scale);
                    lowest = any ? std::min(lowest, lo) : lo;
                    highest = any ? std::max(highest, lo + count) : lo + count;
                    any = true;
                }
                // Slices outside the volume are not drawn.
                first = std::max(lowest, 0);
                end = std::min(std::max(highest, 0), end);
            }
        }
        for (int i = first; i < end; ++i)
        {
            Bind(*texture, doubled, i);
            if (!FaceSkipped(*texture, i))
                UpdateFace(*texture, i);
        }
    }
    RenderTexture::BindAsRenderTarget(active, 0, -1, 0, 0);
}

void CustomRenderTextureManager::UpdateFace(CustomRenderTexture& texture, int index)
{
    Material* material = texture.GetMaterial();
    GfxDevice* device = GetGfxDevicePointer();
    if (material == nullptr || device == nullptr)
        return;
    RectInt viewport;
    viewport.width = texture.DataWidth();
    viewport.height = texture.DataHeight();
    device->SetViewportRect(viewport);
    SetDrawVectors(*material, texture, index);
    const bool doubled = texture.m_DoubleBuffered;
    const int dimension = texture.TextureDimension();
    material->SetTexture(m_SelfTexture2DId, doubled && dimension == 2 ? &texture : nullptr);
    material->SetTexture(m_SelfTexture3DId, doubled && dimension == 3 ? &texture : nullptr);
    material->SetTexture(m_SelfTextureCubeId, doubled && dimension == 4 ? &texture : nullptr);
    if (m_DepthState != nullptr)
        device->BindDepthStateObject(m_DepthState);

    const auto& batches = texture.DrawBatches();
    int start = 0;
    RenderingContext rendering;
    PassContext& context = rendering.Get();
    for (std::size_t k = 0; k < batches.size(); ++k)
    {
        const CustomRenderTexture::ZoneDrawBatch& batch = batches[k];
        if (k > 0 && batch.swap && doubled && texture.SecondBuffer() != nullptr)
            CopyTextureWhole(texture.SecondBuffer(), &texture);
        const int pass = batch.pass == -1 ? int(texture.m_ShaderPass) : batch.pass;
        material->SetVectorArray(m_CentersId, texture.ZoneCenters().data() + start, batch.count);
        material->SetVectorArray(m_SizesAndRotationsId, texture.ZoneSizesAndRotations().data() + start,
                                 batch.count);
        material->SetFloatArray(m_PrimitiveIdsId, texture.ZonePrimitiveIDs().data() + start, batch.count);
        start += batch.count;
        if (pass < 0 || pass >= material->GetPassCount())
            continue;
        material->SetPass(pass, context, 0, 1);
        device->DrawProcedural(kPrimitiveTriangles, 6 * batch.count, 1);
    }
}

void CustomRenderTextureManager::SortByDependencies(std::vector<CustomRenderTexture*>& list)
{
    // A texture's closure holds the closure of every texture it reads, and never the texture
    // itself, so ordering by closure size puts each texture after all it reads; textures that
    // read nothing come first.
    std::map<CustomRenderTexture*, std::size_t> closureSize;
    for (CustomRenderTexture* texture : list)
        closureSize[texture] = texture->CollectDependencyClosure().size();
    std::stable_sort(list.begin(), list.end(), [&](CustomRenderTexture* a, CustomRenderTexture* b) {
        return closureSize[a] < closureSize[b];
    });
}
