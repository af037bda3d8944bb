#include "Runtime/Objects/NamedObject.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord NamedObject::s_TypeRecord;

NamedObject::NamedObject(MemLabelIdentifier label, ObjectCreationMode mode)
    : EditorExtension(label, mode)
{
}

void NamedObject::SetName(const char* name)
{
    if (m_Name.Equals(name))
        return;
    m_Name.Assign(name, AllocationLabel());
}

// The name travels as a "string" followed by alignment to 4; read names are kept with the
// label String. A read that finds no usable name leaves the current one.
template <class TransferFunction>
void NamedObject::TransferName(TransferFunction& transfer)
{
    basic_string name(kMemString);
    name = m_Name.c_str();
    transfer.Transfer(name, "m_Name");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        if (!m_Name.Equals(name.c_str()))
            m_Name.Assign(name.c_str(), kMemString);
    }
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(NamedObject, EditorExtension, TransferName)
