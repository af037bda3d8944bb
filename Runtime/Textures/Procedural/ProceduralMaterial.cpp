#include "Runtime/Textures/Procedural/ProceduralMaterial.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Scenes/LoadingServices.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/Procedural/SubstanceArchive.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Textures/Procedural/SubstanceInputTransfer.h"
#include "Runtime/Textures/Procedural/SubstanceLinkedData.h"
#include "Runtime/Textures/Procedural/SubstanceSystem.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureGlobalSettings.h"

#include <cstring>

TypeRecord ProceduralMaterial::s_TypeRecord;

namespace
{
// Bit 0 of the stored flags carried the loading behaviour before it had a field of its own.
constexpr std::uint32_t kStoredLoadingBehaviorBit = 0x1;
} // namespace

ProceduralMaterial::ProceduralMaterial(MemLabelIdentifier label, ObjectCreationMode mode)
    : Material(label, mode)
{
}

namespace
{
constexpr int kProceduralMaterialsPlayerLoopSlot = 79;

void UpdateSubstanceSystem()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->Update(false);
}

bool IsSubstanceSystemBusy()
{
    SubstanceSystem* system = GetSubstanceSystem();
    return system != nullptr && system->IsBusy();
}

void StepSubstanceSystem(bool stopping)
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->Update(stopping);
}
} // namespace

void ProceduralMaterial::InitializeClass()
{
    SubstanceSystem::Create();
    PlayerLoopSlotTable[kProceduralMaterialsPlayerLoopSlot] = &UpdateSubstanceSystem;
    GetLoadingServices().isProceduralLoadingBusy = &IsSubstanceSystemBusy;
    GetLoadingServices().stepProceduralLoading = &StepSubstanceSystem;
    GetTextureGlobalSettings().reloadProceduralMaterials = &ReloadAllProceduralMaterials;
}

void ProceduralMaterial::CleanupClass()
{
    if (PlayerLoopSlotTable[kProceduralMaterialsPlayerLoopSlot] == &UpdateSubstanceSystem)
        PlayerLoopSlotTable[kProceduralMaterialsPlayerLoopSlot] = nullptr;
    if (GetLoadingServices().isProceduralLoadingBusy == &IsSubstanceSystemBusy)
        GetLoadingServices().isProceduralLoadingBusy = nullptr;
    if (GetLoadingServices().stepProceduralLoading == &StepSubstanceSystem)
        GetLoadingServices().stepProceduralLoading = nullptr;
    if (GetTextureGlobalSettings().reloadProceduralMaterials == &ReloadAllProceduralMaterials)
        GetTextureGlobalSettings().reloadProceduralMaterials = nullptr;
    SubstanceSystem::Destroy();
}

void ProceduralMaterial::TakePackageRecord()
{
    if (SubstanceArchive* archive = m_SubstancePackage.Get())
        m_Data.AdoptPackageRecord(archive->AcquireData());
}

void ProceduralMaterial::ActivateAfterLoad(std::int32_t awakeMode)
{
    Material::ActivateAfterLoad(awakeMode);
    m_Data.ownerId = GetInstanceID();
    RebuildTextureList();
    m_Data.flags |= kSubstanceNeedsFullGeneration;
    ResolveAlphaSources();
    const std::int32_t behavior = m_Data.loadingBehavior;
    const bool generatesAtLoad = behavior != kSubstanceOnDemand && behavior != kSubstanceBaked &&
                                 behavior != kSubstanceBakeAndDiscard &&
                                 behavior != kSubstanceOnDemandCached;
    // A frozen material read from a file would raise out of the loader: it is not queued.
    if (generatesAtLoad && !m_Data.HasFlag(kSubstanceBroken) && !m_Data.HasFlag(kSubstanceFrozen))
    {
        m_PendingGenerations = 1;
        QueueSubstance(*this, false);
    }
    if (m_Data.HasFlag(kSubstanceAnimated))
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->AddAnimated(m_Data.ownerId);
}

void ProceduralMaterial::ReleaseBeforeDestroy()
{
    Material::ReleaseBeforeDestroy();
    ReleaseLink();
    if (m_Data.HasFlag(kSubstanceAnimated))
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->RemoveAnimated(m_Data.ownerId);
}

void ProceduralMaterial::RebuildTextureList()
{
    if (m_Textures.empty())
    {
        m_Data.flags |= kSubstanceBroken;
        return;
    }
    if (m_SubstancePackage.Get() != nullptr)
    {
        TakePackageRecord();
    }
    else
    {
        m_SubstancePackage.SetInstanceID(0);
        if (m_Data.loadingBehavior != kSubstanceBakeAndDiscard)
        {
            m_Data.flags |= kSubstanceBroken;
            return;
        }
    }
    RebuildImageInputs();
    m_Data.outputs.resize(m_Textures.size());
    for (std::size_t k = 0; k < m_Textures.size(); ++k)
    {
        ProceduralTexture* texture = m_Textures[k].Get();
        if (texture == nullptr)
        {
            m_Textures[k].SetInstanceID(0);
            m_Data.outputs[k] = SubstanceOutputDesc();
            m_Data.flags |= kSubstanceBroken;
            return;
        }
        m_Data.outputs[k] = texture->TakeDescriptor();
        if (PPtr<ProceduralMaterial>(texture->GetOwnerID()).Get() == nullptr)
            texture->SetOwnerID(GetInstanceID());
    }
}

void ProceduralMaterial::RebuildImageInputs()
{
    std::size_t image = 0;
    for (SubstanceInput& input : m_Data.inputs)
    {
        if (input.internalType != kSubstanceKitTypeImage)
            continue;
        if (input.value.texture.Get() == nullptr)
            input.value.texture.SetInstanceID(0);
        const std::int32_t textureId = input.value.texture.GetInstanceID();
        if (image < m_Data.imageInputs.size())
            m_Data.imageInputs[image].textureId = textureId;
        else
            m_Data.imageInputs.emplace_back(textureId);
        ++image;
    }
}

ProceduralMaterial* ProceduralMaterial::Clone(const ProceduralMaterial& source)
{
    Object* object = ProduceObject(s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    auto* clone = static_cast<ProceduralMaterial*>(object);
    clone->ResetToDefaults();
    clone->ActivateAfterLoad(4);
    clone->m_SubstancePackage = source.m_SubstancePackage;
    clone->m_Data.prototypeName = source.m_Data.prototypeName;
    clone->m_Width = source.m_Width;
    clone->m_Height = source.m_Height;
    clone->m_GenerateMipmaps = source.m_GenerateMipmaps;
    clone->m_Textures = source.m_Textures;
    clone->m_AnimationUpdateRate = source.m_AnimationUpdateRate;
    clone->m_Data.inputs = source.m_Data.inputs;
    constexpr std::uint32_t kCloneBits = kSubstanceTexturesShared | kSubstanceStoreLinkedData;
    clone->m_Data.flags =
        (source.m_Data.flags & ~(kCloneBits | kSubstanceSpecialInputsLinked)) | kCloneBits;
    if (source.m_Data.packageRecord != nullptr)
        source.m_Data.packageRecord->Retain();
    clone->m_Data.AdoptPackageRecord(source.m_Data.packageRecord);
    clone->m_Data.loadingBehavior = source.m_Data.loadingBehavior;
    clone->m_Data.hash = source.m_Data.hash;
    if (!source.m_Data.HasFlag(kSubstanceFrozen))
        clone->RebuildTextureList();
    return clone;
}

void ProceduralMaterial::CloneTextures(bool rename)
{
    m_Data.flags &= ~kSubstanceTexturesShared;
    if (IsWorldPlaying() && m_Data.loadingBehavior == kSubstanceBakeAndDiscard)
        return;
    for (PPtr<ProceduralTexture>& entry : m_Textures)
    {
        const ProceduralTexture* shared = entry.Get();
        if (shared == nullptr)
            continue;
        ProceduralTexture* copy = ProceduralTexture::CreateCopy(*shared, this);
        if (copy == nullptr)
            continue;
        if (rename)
            copy->SetName((basic_string(shared->GetName()) + " (Clone)").c_str());
        entry.SetInstanceID(copy->GetInstanceID());
    }
    PushAllInputsAtTheNextFullGeneration();
    RebuildTextureList();
    if (m_Data.loadingBehavior == kSubstanceOnDemand ||
        m_Data.loadingBehavior == kSubstanceOnDemandCached)
        m_Data.flags |= kSubstanceExplicitRequest;
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr || !system->RequestLink(*this))
        ++m_PendingGenerations;
}

SubstanceInput* ProceduralMaterial::FindInput(const char* name)
{
    for (SubstanceInput& input : m_Data.inputs)
        if (input.name == name)
            return &input;
    for (SubstanceInput& input : m_Data.inputs)
        if (input.label == name)
            return &input;
    return nullptr;
}

void ProceduralMaterial::SetInputValue(const char* name, const float (&values)[4],
                                       std::int32_t textureId)
{
    if (IsWorldPlaying() && m_Data.loadingBehavior == kSubstanceBakeAndDiscard)
    {
        WarningStringObject(FormatString("ProceduralMaterial %s is in 'BakeAndDiscard' mode and "
                                         "its inputs cannot be set.",
                                         GetName()),
                            GetInstanceID());
        return;
    }
    SubstanceInput* input = FindInput(name);
    if (input == nullptr || m_Data.HasFlag(kSubstanceBroken))
        return;
    float normalized[4] = {values[0], values[1], values[2], values[3]};
    NormalizeSubstanceInputValue(*input, normalized);
    bool changed = false;
    if (input->type == SubstanceInput::kTypeTexture)
    {
        changed = input->value.texture.GetInstanceID() != textureId;
        if (changed)
            input->value.texture.SetInstanceID(textureId);
    }
    else
    {
        const std::size_t bytes =
            sizeof(float) * std::size_t(SubstanceComponentCount(input->internalType));
        changed = std::memcmp(input->value.scalar, normalized, bytes) != 0;
        if (changed)
            std::memcpy(input->value.scalar, normalized, bytes);
    }
    if (changed)
    {
        input->flags |= kSubstanceInputModified;
        if (IsCachedLoadingBehavior(m_Data.loadingBehavior))
        {
            m_Data.flags |= kSubstanceInputsModified;
            PushAllInputsAtTheNextFullGeneration();
        }
    }
    if (m_Data.HasFlag(kSubstanceSpecialInputsLinked) &&
        (input->name == "$outputsize" || input->name == "$randomseed"))
    {
        m_Data.flags &= ~kSubstanceSpecialInputsLinked;
        ReleaseLink();
        TakePackageRecord();
    }
}

void ProceduralMaterial::PushAllInputsAtTheNextFullGeneration()
{
    for (SubstanceInput& input : m_Data.inputs)
        input.flags |= kSubstanceInputPushPending;
    m_Data.flags |= kSubstanceNeedsFullGeneration;
}

void ProceduralMaterial::ReleaseLink()
{
    if (m_Data.IsLinked())
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->RemoveHandleUser(m_Data.linkedData->handle, m_Data.ownerId);
    m_Data.AdoptLinkedData(nullptr);
    m_Data.AdoptPackageRecord(nullptr);
    PushAllInputsAtTheNextFullGeneration();
}

void ProceduralMaterial::RebuildTextures()
{
    if (m_Data.HasFlag(kSubstanceTexturesShared))
    {
        CloneTextures(true);
        return;
    }
    if (IsWorldPlaying() && m_Data.loadingBehavior == kSubstanceBakeAndDiscard)
        return;
    ++m_PendingGenerations;
    QueueSubstance(*this, false);
}

void ProceduralMaterial::UpdateTime(float time)
{
    if (m_AnimationUpdateRate < 1)
        return;
    if (!(m_LastTime > time || m_LastTime + float(m_AnimationUpdateRate) / 1000.0f < time))
        return;
    m_LastTime = time;
    const float values[4] = {time, 0.0f, 0.0f, 0.0f};
    SetInputValue("$time", values, 0);
    RebuildTextures();
}

void ProceduralMaterial::CheckNotFrozen(const char* operation) const
{
    if (m_Data.HasFlag(kSubstanceFrozen))
        RaiseInvalidOperationException("ProceduralMaterial %s has been frozen with "
                                       "FreezeAndReleaseSourceData() and %s() cannot be used anymore.",
                                       GetName(), operation);
}

namespace
{
// A texture's image leaves the device; false when it held neither a baked nor a generated one.
bool DropReleasableImage(ProceduralTexture& texture)
{
    const std::int32_t state = texture.GetOutputDesc().uploadState;
    if (state != kSubstanceUploadBaked && state != kSubstanceUploadGenerated)
        return false;
    texture.ForgetGeneratedImage();
    texture.DropDeviceTexture();
    return true;
}

void ReloadMaterial(ProceduralMaterial& material, bool releaseTextures, bool regenerate)
{
    bool allowed = regenerate;
    SubstanceMaterialData& data = material.GetData();
    if (releaseTextures)
        for (PPtr<ProceduralTexture>& entry : material.GetTextures())
            if (ProceduralTexture* texture = entry.Get())
                allowed = DropReleasableImage(*texture) && allowed;
    data.flags |= kSubstanceReloadMarked;
    if (!allowed || !regenerate)
        return;
    if (data.loadingBehavior == kSubstanceBakeAndDiscard)
    {
        for (PPtr<ProceduralTexture>& entry : material.GetTextures())
            if (ProceduralTexture* texture = entry.Get())
                texture->ReloadToGfxDevice();
        return;
    }
    for (SubstanceInput& input : data.inputs)
        input.flags |= kSubstanceInputPushPending;
    data.flags |= kSubstanceNeedsFullGeneration | kSubstanceReloadMarked;
    material.RebuildTextures();
}
} // namespace

void ReloadAllProceduralMaterials(bool releaseTextures, bool regenerate)
{
    std::vector<Object*> found;
    CollectObjectsOfTypeRecord(ProceduralMaterial::s_TypeRecord, found, false);
    if (found.empty())
        return;
    SubstanceSystem* system = GetSubstanceSystem();
    if (system != nullptr)
        system->WaitForIdle();
    for (Object* object : found)
        ReloadMaterial(*static_cast<ProceduralMaterial*>(object), releaseTextures, regenerate);
    if (system != nullptr)
        system->WaitForIdle();
}

void ProceduralMaterial::ResolveAlphaSources()
{
    for (SubstanceOutputDesc& output : m_Data.outputs)
    {
        if (output.alphaSource == 0 || (output.alphaSourceUIDPair >> 32) != 0)
            continue;
        for (const SubstanceOutputDesc& source : m_Data.outputs)
        {
            if (source.type != output.alphaSource)
                continue;
            output.alphaSourceUIDPair = (std::uint64_t(source.PackageUID()) << 32) |
                                        (output.alphaSourceUIDPair & 0xFFFFFFFFull);
            break;
        }
    }
}

template <class TransferFunction>
void ProceduralMaterial::TransferFields(TransferFunction& transfer)
{
    bool oldSize = false;
    if constexpr (TransferFunction::IsSafeRead())
        oldSize = transfer.VersionAtMost(2);
    if (oldSize)
    {
        std::int32_t maximumSize = 0;
        transfer.Transfer(maximumSize, "m_MaximumSize");
        if constexpr (TransferFunction::IsSafeRead())
        {
            if (transfer.DidReadLastProperty())
                SetSize(maximumSize, maximumSize);
        }
    }
    else
    {
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
    }
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    if constexpr (TransferFunction::IsSafeRead())
    {
        if (!transfer.DidReadLastProperty())
            m_GenerateMipmaps = true;
    }
    transfer.Align();
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Transfer(m_Data.flags, "m_Flags");
    if constexpr (TransferFunction::IsReading())
    {
        m_Data.loadingBehavior = std::int32_t(m_Data.flags & kStoredLoadingBehaviorBit);
        m_Data.flags &= ~(kStoredLoadingBehaviorBit | kSubstanceInputsModified);
    }
    else if constexpr (!TransferFunction::IsReferenceRemap())
    {
        m_Data.flags &= ~kSubstanceInputsModified;
    }
    transfer.Transfer(m_Data.loadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Data.inputs, "m_Inputs");
    transfer.Transfer(m_Data.prototypeName, "m_PrototypeName");
    transfer.Align();
    if (m_Data.prototypeName.empty())
        m_Data.prototypeName = GetName();
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_Data.hash, "m_Hash");
}

DEFINE_FIELD_TRANSFERS(ProceduralMaterial, Material, TransferFields)
