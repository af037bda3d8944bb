#include "Runtime/Quenix/TextAsset.h"

#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferMetaFlags.h"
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
    // The content may hold any bytes; the flag marks it for tools as such.
    constexpr TransferMetaFlags kScriptContentFlags = 0x4000001;
    constexpr TransferMetaFlags kPathFlags = 1;
    transfer.Transfer(m_Script, "m_Script", kScriptContentFlags);
    transfer.Align();
    transfer.Transfer(m_PathName, "m_PathName", kPathFlags);
    transfer.Align();
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(TextAsset, NamedObject, TransferText)
