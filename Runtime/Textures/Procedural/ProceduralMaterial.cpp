#include "Runtime/Textures/Procedural/ProceduralMaterial.h"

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
