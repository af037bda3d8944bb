#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Objects/NamedObject.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>

// A substance package shared by the archive and by every material made from it: the package
// bytes, the linked blocks kept for materials that store theirs, and the linker's state for the
// current run.
class SubstanceArchiveData : public ThreadSharedObject
{
public:
    explicit SubstanceArchiveData(MemLabelIdentifier label);
    static SubstanceArchiveData* Create();

    // Keeps a copy of the block under the prototype name; refused with a warning when a block
    // is kept under that name already or the copy cannot be allocated.
    bool StoreLinkedData(const basic_string& prototypeName, const void* block, std::size_t size);
    // The block kept under that name and its size (when asked), or null.
    const void* FindLinkedData(const basic_string& prototypeName, std::size_t* size) const;

    dynamic_array<std::uint8_t>& GetPackageBytes() { return m_PackageBytes; }
    const dynamic_array<std::uint8_t>& GetPackageBytes() const { return m_PackageBytes; }

    // Set while the package takes part in a linker run.
    bool pushed = false;
    std::set<basic_string> pushedPrototypeNames;

protected:
    ~SubstanceArchiveData() override;

private:
    struct StoredBlock
    {
        void* data = nullptr;
        std::size_t size = 0;
    };
    std::map<basic_string, StoredBlock> m_LinkedData;
    dynamic_array<std::uint8_t> m_PackageBytes;
};

// A substance package asset: its bytes, held in a package record that the materials of the
// package share.
class SubstanceArchive : public NamedObject
{
public:
    static constexpr std::int32_t kPersistentTypeId = 184;
    static TypeRecord s_TypeRecord;

    SubstanceArchive(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    SubstanceArchiveData& GetData() { return *m_Data; }
    // The record with one more reference, which the caller releases.
    SubstanceArchiveData* AcquireData();

protected:
    ~SubstanceArchive() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    SubstanceArchiveData* m_Data = nullptr;
};
