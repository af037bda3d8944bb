#include "Runtime/Textures/CustomRenderTexture.h"

#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/VeltaPropertySheet.h"
#include "Runtime/Textures/CustomRenderTextureManager.h"

#include <cmath>

TypeRecord CustomRenderTexture::s_TypeRecord;

namespace
{
constexpr std::uint32_t kSecondBufferHideFlags = 61;
constexpr std::uint32_t kDescriptionBits = 0x7;

CustomRenderTexture* ExactlyCustom(Object* object)
{
    if (object == nullptr || object->GetTypeRecord() != &CustomRenderTexture::s_TypeRecord)
        return nullptr;
    return static_cast<CustomRenderTexture*>(object);
}

CustomRenderTexture* CustomById(std::int32_t instanceId)
{
    return ExactlyCustom(ResolveInstanceId(instanceId, false));
}
} // namespace

RenderTexture* NewRenderTextureObject(std::int32_t awakeMode, MemLabelIdentifier label)
{
    Object* object = ProduceObject(RenderTexture::s_TypeRecord, 0, label, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->ResetToDefaults();
    object->ActivateAfterLoad(awakeMode);
    return static_cast<RenderTexture*>(object);
}

CustomRenderTexture::CustomRenderTexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : RenderTexture(label, mode)
{
}

Material* CustomRenderTexture::GetMaterial() const { return m_Material.Get(); }
void CustomRenderTexture::SetMaterial(Material* material) { m_Material = PPtr<Material>(material); }
Material* CustomRenderTexture::GetInitMaterial() const { return m_InitMaterial.Get(); }
void CustomRenderTexture::SetInitMaterial(Material* material) { m_InitMaterial = PPtr<Material>(material); }
Texture* CustomRenderTexture::GetInitTexture() const { return m_InitTexture.Get(); }
void CustomRenderTexture::SetInitTexture(Texture* texture) { m_InitTexture = PPtr<Texture>(texture); }

void CustomRenderTexture::ReleaseBeforeDestroy()
{
    if (CustomRenderTextureManager* manager = GetCustomRenderTextureManager())
        manager->Unregister(*this);
    else
    {
        ClearDependencies();
        ClearDependents();
    }
    RenderTexture::ReleaseBeforeDestroy();
    // Destruction runs with the object map locked.
    DropSecondBuffer(true);
}

void CustomRenderTexture::ActivateAfterLoad(std::int32_t awakeMode)
{
    SetDepthFormat(0);
    RenderTexture::ActivateAfterLoad(awakeMode);
    RegisterTextureId(m_TexID, this);
    if (CustomRenderTextureManager* manager = GetCustomRenderTextureManager())
        manager->Register(*this);
}

void CustomRenderTexture::CheckConsistency()
{
    if (CustomRenderTextureManager* manager = GetCustomRenderTextureManager())
        manager->AssignLists(*this);
    m_ZonesDirty = true;
    if (!(m_UpdatePeriod > 0.0f))
        m_UpdatePeriod = 0.0f;
    if (m_CurrentUpdateZoneSpace != m_UpdateZoneSpace)
    {
        ConvertZoneSpace();
        m_CurrentUpdateZoneSpace = m_UpdateZoneSpace;
    }
}

void CustomRenderTexture::ConvertZoneSpace()
{
    const Vector3f scale{float(DataWidth()), float(DataHeight()), float(GetVolumeDepth())};
    const bool toPixels = m_UpdateZoneSpace == 1;
    for (UpdateZoneInfo& zone : m_UpdateZones)
    {
        for (Vector3f* v : {&zone.updateZoneCenter, &zone.updateZoneSize})
        {
            if (toPixels)
                *v = Vector3f(v->x * scale.x, v->y * scale.y, v->z * scale.z);
            else
                *v = Vector3f(v->x / scale.x, v->y / scale.y, v->z / scale.z);
        }
    }
}

void CustomRenderTexture::FrameStep(float deltaTime)
{
    m_TimeSinceUpdate += deltaTime;
    EnsureCreated(this);
    if (m_ZonesDirty)
        RebuildZoneArrays();
    MaintainSecondBuffer();
    if (MaterialsChanged())
    {
        RefreshDependencies();
        if (m_UpdateMode != 1)
            if (CustomRenderTextureManager* manager = GetCustomRenderTextureManager())
                manager->QueueUpdateOnce(*this);
    }
}

bool CustomRenderTexture::SamePass(int a, int b) const
{
    if (a == b)
        return true;
    const int shaderPass = int(m_ShaderPass);
    return (a == -1 || a == shaderPass) && (b == -1 || b == shaderPass);
}

void CustomRenderTexture::AppendZone(const Vector4f& center, const Vector4f& sizeAndRotation,
                                     int index, int pass, bool swap)
{
    m_ZoneCenters.push_back(center);
    m_ZoneSizesAndRotations.push_back(sizeAndRotation);
    m_ZonePrimitiveIDs.push_back(float(index));
    if (!m_DrawBatches.empty() && m_DrawBatches.back().count < kMaxZonesPerBatch && !swap &&
        SamePass(m_DrawBatches.back().pass, pass))
    {
        ++m_DrawBatches.back().count;
        return;
    }
    m_DrawBatches.push_back({pass, 1, swap});
}

void CustomRenderTexture::AddWrapCopies(const UpdateZoneInfo& zone, int index)
{
    const bool pixels = m_UpdateZoneSpace == 1;
    const float w = pixels ? float(DataWidth()) : 1.0f;
    const float h = pixels ? float(DataHeight()) : 1.0f;
    const Vector3f& c = zone.updateZoneCenter;
    const Vector3f& s = zone.updateZoneSize;
    const float cx = c.x / w;
    const float cy = c.y / h;
    const float r = std::sqrt((s.x / w / 2) * (s.x / w / 2) + (s.y / h / 2) * (s.y / h / 2));
    const bool right = cx + r > 1.0f;
    const bool left = cx - r < 0.0f;
    const bool top = cy + r > 1.0f;
    const bool bottom = cy - r < 0.0f;
    const struct
    {
        bool when;
        float dx, dy;
    } copies[] = {{right, -w, 0},        {left, w, 0},         {top, 0, -h},
                  {bottom, 0, h},        {right && top, -w, -h}, {right && bottom, -w, h},
                  {left && top, w, -h},  {left && bottom, w, h}};
    const Vector4f sizeAndRotation(s.x, s.y, s.z, zone.rotation);
    for (const auto& copy : copies)
        if (copy.when)
            AppendZone(Vector4f(c.x + copy.dx, c.y + copy.dy, c.z, 0.0f), sizeAndRotation, index,
                       zone.passIndex, zone.needSwap);
}

void CustomRenderTexture::RebuildZoneArrays()
{
    std::vector<Vector4f>().swap(m_ZoneCenters);
    std::vector<Vector4f>().swap(m_ZoneSizesAndRotations);
    std::vector<float>().swap(m_ZonePrimitiveIDs);
    std::vector<ZoneDrawBatch>().swap(m_DrawBatches);
    if (m_UpdateZones.empty())
    {
        if (m_UpdateZoneSpace == 1)
        {
            const float w = float(DataWidth()), h = float(DataHeight()), d = float(GetVolumeDepth());
            AppendZone(Vector4f(w / 2, h / 2, d / 2, 0), Vector4f(w, h, d, 0), 0, -1, false);
        }
        else
            AppendZone(Vector4f(0.5f, 0.5f, 0.5f, 0), Vector4f(1, 1, 1, 0), 0, -1, false);
    }
    for (std::size_t i = 0; i < m_UpdateZones.size(); ++i)
    {
        const UpdateZoneInfo& zone = m_UpdateZones[i];
        AppendZone(Vector4f(zone.updateZoneCenter, 0.0f), Vector4f(zone.updateZoneSize, zone.rotation),
                   int(i), zone.passIndex, zone.needSwap);
        if (m_WrapUpdateZones)
            AddWrapCopies(zone, int(i));
    }
    m_ZonesDirty = false;
}

void CustomRenderTexture::DropSecondBuffer(bool objectMapLocked)
{
    if (m_SecondBuffer == nullptr)
        return;
    // The second buffer belongs to this texture alone: it goes with it.
    if (objectMapLocked)
        DeleteObjectNoLock(m_SecondBuffer);
    else
        DeleteObjectAndFree(m_SecondBuffer);
    m_SecondBuffer = nullptr;
}

void CustomRenderTexture::MaintainSecondBuffer()
{
    if (!m_DoubleBuffered)
    {
        DropSecondBuffer(false);
        return;
    }
    if (m_SecondBuffer != nullptr)
    {
        const RenderTexture& b = *m_SecondBuffer;
        const bool matches = b.DataWidth() == DataWidth() && b.DataHeight() == DataHeight() &&
                             b.GetVolumeDepth() == GetVolumeDepth() &&
                             b.GetColorFormat() == GetColorFormat() &&
                             b.TextureDimension() == TextureDimension() &&
                             b.GetDepthFormat() == GetDepthFormat() &&
                             (b.GetFlags() & kDescriptionBits) == (GetFlags() & kDescriptionBits);
        if (matches)
            return;
        DropSecondBuffer(false);
    }
    CreateSecondBuffer();
}

void CustomRenderTexture::CreateSecondBuffer()
{
    RenderTexture* buffer = NewRenderTextureObject(4, AllocationLabel());
    if (buffer == nullptr)
        return;
    buffer->SetHideFlags(kSecondBufferHideFlags);
    buffer->SetName(FormatString("%s_2", GetName()).c_str());
    buffer->SetFormat(GetColorFormat());
    buffer->SetWidth(DataWidth());
    buffer->SetHeight(DataHeight());
    buffer->SetVolumeDepth(GetVolumeDepth());
    buffer->SetSRGBReadWrite((GetFlags() & kFlagSRGB) != 0);
    buffer->SetMipMap((GetFlags() & kFlagMipMap) != 0);
    buffer->SetGenerateMips((GetFlags() & kFlagGenerateMips) != 0);
    buffer->SetDepthFormat(GetDepthFormat());
    buffer->SetDimension(TextureDimension());
    buffer->GetSettings() = GetSettings();
    buffer->Create();
    m_SecondBuffer = buffer;
}

bool CustomRenderTexture::MaterialsChanged() const
{
    if (Material* material = m_Material.Get())
        if (material->ComputeHash() != m_MaterialHash)
            return true;
    if (m_InitSource == 1)
        if (Material* init = m_InitMaterial.Get())
            if (init->ComputeHash() != m_InitMaterialHash)
                return true;
    return false;
}

void CustomRenderTexture::AddDependency(CustomRenderTexture& other)
{
    if (&other == this)
        return;
    m_Dependencies.insert(other.GetInstanceID());
    other.m_Dependents.insert(GetInstanceID());
}

void CustomRenderTexture::AddMaterialDependencies(Material* material)
{
    if (material == nullptr)
        return;
    for (const auto& entry : material->GetSavedProperties().m_TexEnvs)
        if (CustomRenderTexture* other = CustomById(entry.second.m_Texture))
            AddDependency(*other);
}

void CustomRenderTexture::RefreshDependencies()
{
    Material* material = m_Material.Get();
    Material* init = m_InitMaterial.Get();
    m_MaterialHash = material != nullptr ? material->ComputeHash() : 0;
    m_InitMaterialHash = m_InitSource == 1 && init != nullptr ? init->ComputeHash() : 0;
    ClearDependencies();
    if (CustomRenderTexture* source = ExactlyCustom(m_InitTexture.Get()))
        AddDependency(*source);
    AddMaterialDependencies(material);
    AddMaterialDependencies(init);
}

void CustomRenderTexture::ClearDependencies()
{
    for (std::int32_t id : m_Dependencies)
        if (CustomRenderTexture* other = CustomById(id))
            other->m_Dependents.erase(GetInstanceID());
    m_Dependencies.clear();
}

void CustomRenderTexture::ClearDependents()
{
    for (std::int32_t id : m_Dependents)
        if (CustomRenderTexture* other = CustomById(id))
        {
            other->m_MaterialHash = 0;
            other->m_InitMaterialHash = 0;
            other->m_Dependencies.erase(GetInstanceID());
        }
    m_Dependents.clear();
}

std::set<std::int32_t> CustomRenderTexture::CollectDependencyClosure() const
{
    std::set<std::int32_t> closure;
    std::vector<const CustomRenderTexture*> pending{this};
    // Each texture is expanded once, so the walk ends after at most one visit per texture.
    while (!pending.empty())
    {
        const CustomRenderTexture* texture = pending.back();
        pending.pop_back();
        for (std::int32_t id : texture->m_Dependencies)
        {
            if (id == GetInstanceID() || !closure.insert(id).second)
                continue;
            if (const CustomRenderTexture* next = CustomById(id))
                pending.push_back(next);
        }
    }
    return closure;
}

template <class TransferFunction>
void CustomRenderTexture::UpdateZoneInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(updateZoneCenter, "updateZoneCenter");
    transfer.Transfer(updateZoneSize, "updateZoneSize");
    transfer.Transfer(rotation, "rotation");
    transfer.Transfer(passIndex, "passIndex");
    transfer.Transfer(needSwap, "needSwap");
    transfer.Align();
}

template <class TransferFunction>
void CustomRenderTexture::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Material, "m_Material");
    if constexpr (!TransferFunction::IsReferenceRemap())
        transfer.Transfer(m_InitSource, "m_InitSource");
    transfer.Transfer(m_InitMaterial, "m_InitMaterial");
    if constexpr (!TransferFunction::IsReferenceRemap())
        transfer.Transfer(m_InitColor, "m_InitColor");
    transfer.Transfer(m_InitTexture, "m_InitTexture");
    if constexpr (TransferFunction::IsReferenceRemap())
        return;
    else
    {
        transfer.Transfer(m_UpdateMode, "m_UpdateMode");
        transfer.Transfer(m_InitializationMode, "m_InitializationMode");
        transfer.Transfer(m_UpdateZoneSpace, "m_UpdateZoneSpace");
        transfer.Transfer(m_CurrentUpdateZoneSpace, "m_CurrentUpdateZoneSpace");
        transfer.Transfer(m_UpdateZones, "m_UpdateZones");
        transfer.Transfer(m_UpdatePeriod, "m_UpdatePeriod");
        transfer.Align();
        transfer.Transfer(m_ShaderPass, "m_ShaderPass");
        transfer.Transfer(m_CubemapFaceMask, "m_CubemapFaceMask");
        transfer.Transfer(m_DoubleBuffered, "m_DoubleBuffered");
        transfer.Align();
        transfer.Transfer(m_WrapUpdateZones, "m_WrapUpdateZones");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            m_ZonesDirty = true;
    }
}

DEFINE_FIELD_TRANSFERS_EXCEPT_REMAP(CustomRenderTexture, RenderTexture, TransferFields)

void CustomRenderTexture::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    RenderTexture::TransferRemapReferences(transfer);
    TransferFields(transfer);
}
