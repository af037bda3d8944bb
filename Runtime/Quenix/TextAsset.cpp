#include "Runtime/Quenix/TextAsset.h"

#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord TextAsset::s_TypeRecord;

TextAsset::TextAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

const basic_string& TextAsset::GetExtraText() const
{
    static const basic_string empty;
    return empty;
}

template <class TransferFunction>
void TextAsset::TransferText(TransferFunction& transfer)
{
    transfer.Transfer(m_Script, "m_Script");
    transfer.Align();
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(TextAsset, NamedObject, TransferText)
