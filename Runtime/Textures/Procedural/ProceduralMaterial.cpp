#include "Runtime/Textures/Procedural/ProceduralMaterial.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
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
