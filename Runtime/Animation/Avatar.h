#pragma once

#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/NamedObject.h"

#include <cstdint>
#include <map>

namespace kinetra
{
struct AvatarConstant;
}

// One character rig for the animation runtime: the avatar constant blob, in memory of its
// own, and the table of transform paths by hash.
class Avatar : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;
    static constexpr std::uint32_t kBlobChunkSize = 4096;

    Avatar(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void CheckConsistency() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    const kinetra::AvatarConstant* GetAvatarConstant() const { return m_Avatar; }
    // Builds the blob in the avatar's memory; the avatar keeps it.
    kinetra::AvatarConstant& GetOrCreateAvatarConstant();
    kinetra::memory::ChainedAllocator& GetBlobAllocator() { return m_BlobAllocator; }
    // A human description whose skeleton has nodes and whose bone map is usable.
    bool IsHuman() const;
    std::map<std::uint32_t, basic_string>& GetTOS() { return m_TOS; }

protected:
    ~Avatar() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void ReportUnusableHuman() const;

    kinetra::memory::ChainedAllocator m_BlobAllocator;
    kinetra::AvatarConstant* m_Avatar = nullptr;
    std::map<std::uint32_t, basic_string> m_TOS;
    std::uint32_t m_AvatarSize = 0;
};
