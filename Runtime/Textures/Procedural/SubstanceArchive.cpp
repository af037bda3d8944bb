#include "Runtime/Textures/Procedural/SubstanceArchive.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Textures/Procedural/AlignedBytesTransfer.h"

#include <cstring>
#include <new>

TypeRecord SubstanceArchive::s_TypeRecord;

namespace
{
constexpr std::size_t kLinkedDataAlignment = 32;
}

SubstanceArchiveData::SubstanceArchiveData(MemLabelIdentifier label)
    : ThreadSharedObject(label), m_PackageBytes(kMemDynamicArray)
{
}

SubstanceArchiveData* SubstanceArchiveData::Create()
{
    void* memory = VELTA_MALLOC_ALIGNED(kMemSubstance, sizeof(SubstanceArchiveData),
                                        alignof(SubstanceArchiveData) > 16
                                            ? alignof(SubstanceArchiveData)
                                            : 16);
    return new (memory) SubstanceArchiveData(kMemSubstance);
}

SubstanceArchiveData::~SubstanceArchiveData()
{
    for (auto& entry : m_LinkedData)
        VELTA_FREE(kMemSubstance, entry.second.data);
}

bool SubstanceArchiveData::StoreLinkedData(const basic_string& prototypeName, const void* block,
                                           std::size_t size)
{
    if (m_LinkedData.find(prototypeName) != m_LinkedData.end())
    {
        WarningString("Trying to save linked substance data to a package that already has it");
        return false;
    }
    void* copy = VELTA_MALLOC_ALIGNED(kMemSubstance, size == 0 ? 1 : size, kLinkedDataAlignment);
    if (copy == nullptr)
    {
        WarningString("Could not allocate memory for a Substance package linked data");
        return false;
    }
    if (size != 0)
        std::memcpy(copy, block, size);
    m_LinkedData.emplace(prototypeName, StoredBlock{copy, size});
    return true;
}

const void* SubstanceArchiveData::FindLinkedData(const basic_string& prototypeName,
                                                 std::size_t* size) const
{
    const auto found = m_LinkedData.find(prototypeName);
    if (found == m_LinkedData.end())
        return nullptr;
    if (size != nullptr)
        *size = found->second.size;
    return found->second.data;
}

SubstanceArchive::SubstanceArchive(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Data(SubstanceArchiveData::Create())
{
}

SubstanceArchive::~SubstanceArchive()
{
    if (m_Data != nullptr)
        m_Data->Release(kMemSubstance);
}

SubstanceArchiveData* SubstanceArchive::AcquireData()
{
    m_Data->Retain();
    return m_Data;
}

template <class TransferFunction>
void SubstanceArchive::TransferFields(TransferFunction& transfer)
{
    TransferAlignedBytes(transfer, m_Data->GetPackageBytes(), "m_PackageData");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(SubstanceArchive, NamedObject, TransferFields)
