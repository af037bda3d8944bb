#include "Runtime/Textures/Procedural/ProceduralMaterial.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/Procedural/SubstanceArchive.h"
#include "Runtime/Textures/Procedural/SubstanceInputTransfer.h"
#include "Runtime/Textures/Texture2D.h"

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

ProceduralMaterial::~ProceduralMaterial()
{
    DropPackageRecord();
}

void ProceduralMaterial::DropPackageRecord()
{
    if (m_PackageRecord != nullptr)
        m_PackageRecord->Release(kMemSubstance);
    m_PackageRecord = nullptr;
}

void ProceduralMaterial::ActivateAfterLoad(std::int32_t awakeMode)
{
    Material::ActivateAfterLoad(awakeMode);
    m_Data.ownerId = GetInstanceID();
    RebuildTextureList();
    m_Data.flags |= kSubstanceNeedsFullGeneration;
    ResolveAlphaSources();
}

void ProceduralMaterial::ReleaseBeforeDestroy()
{
    Material::ReleaseBeforeDestroy();
    ReleaseLink();
}

void ProceduralMaterial::RebuildTextureList()
{
    if (m_Textures.empty())
    {
        m_Data.flags |= kSubstanceBroken;
        return;
    }
    if (SubstanceArchive* archive = m_SubstancePackage.Get())
    {
        SubstanceArchiveData* record = archive->AcquireData();
        DropPackageRecord();
        m_PackageRecord = record;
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
    if (source.m_PackageRecord != nullptr)
    {
        source.m_PackageRecord->Retain();
        clone->DropPackageRecord();
        clone->m_PackageRecord = source.m_PackageRecord;
    }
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
}

void SubstanceMaterialData::CopyBack(ProceduralMaterial& material, const SubstanceMaterialData& copy)
{
    SubstanceMaterialData& data = material.GetData();
    const std::vector<SubstanceInput> previous = data.inputs;
    data = copy;
    for (std::size_t i = 0; i < data.inputs.size() && i < previous.size(); ++i)
        data.inputs[i].value = previous[i].value;
    for (SubstanceOutputDesc& output : data.outputs)
    {
        ProceduralTexture* texture = PPtr<ProceduralTexture>(output.textureId).Get();
        if (texture == nullptr)
            continue;
        SubstanceOutputDesc& embedded = texture->GetOutputDesc();
        const std::int32_t uploadState = embedded.uploadState;
        const std::int32_t flags = embedded.flags;
        output.ready = texture->HasGeneratedImage() && texture->DataWidth() != 0;
        embedded = output;
        embedded.uploadState = uploadState;
        embedded.flags = flags;
    }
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
        if (SubstanceArchive* archive = m_SubstancePackage.Get())
            m_PackageRecord = archive->AcquireData();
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
    DropPackageRecord();
    PushAllInputsAtTheNextFullGeneration();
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
