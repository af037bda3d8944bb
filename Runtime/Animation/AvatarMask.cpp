#include "Runtime/Animation/AvatarMask.h"

#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord AvatarMask::s_TypeRecord;

template <class TransferFunction>
void TransformMaskElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Path, "m_Path");
    transfer.Transfer(m_Weight, "m_Weight");
}

AvatarMask::AvatarMask(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    m_Mask.Resize(kBodyPartCount, true);
    for (std::uint32_t& part : m_Mask)
        part = 1;
}

void AvatarMask::ResetToDefaults()
{
    NamedObject::ResetToDefaults();
    m_Mask = dynamic_array<std::uint32_t>();
    m_Mask.Resize(kBodyPartCount, true);
    for (std::uint32_t& part : m_Mask)
        part = 1;
    m_Elements = dynamic_array<TransformMaskElement>();
}

void AvatarMask::InitializeClass()
{
    RegisterRenamedField("AvatarMask", "elements", "m_Elements");
    RegisterRenamedField("TransformMaskElement", "path", "m_Path");
    RegisterRenamedField("TransformMaskElement", "weight", "m_Weight");
}

template <class TransferFunction>
void AvatarMask::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Mask, "m_Mask");
    transfer.Transfer(m_Elements, "m_Elements");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(AvatarMask, NamedObject, TransferFields)
