#include "Runtime/Animation/Avatar.h"

#include "Runtime/Animation/Kinetra/AvatarConstantTransfer.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <new>

TypeRecord Avatar::s_TypeRecord;

Avatar::Avatar(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_BlobAllocator(label, kBlobChunkSize)
{
}

kinetra::AvatarConstant& Avatar::GetOrCreateAvatarConstant()
{
    if (m_Avatar == nullptr)
        m_Avatar = kinetra::NewBlobPart<kinetra::AvatarConstant>(m_BlobAllocator);
    return *m_Avatar;
}

bool Avatar::IsHuman() const
{
    if (m_Avatar == nullptr || !kinetra::AvatarHasHuman(*m_Avatar))
        return false;
    int bone = -1;
    return kinetra::FindHumanBoneMapFault(*m_Avatar->m_Human, bone) == nullptr;
}

void Avatar::ReportUnusableHuman() const
{
    int bone = -1;
    const char* fault = kinetra::FindHumanBoneMapFault(*m_Avatar->m_Human, bone);
    if (fault == nullptr)
        return;
    ErrorStringObject(FormatString("Avatar '%s' is not human: %s (%s)", GetName(), fault,
                                   bone >= 0 ? kinetra::GetBoneName(bone) : "?"),
                      GetInstanceID());
}

void Avatar::CheckConsistency()
{
    NamedObject::CheckConsistency();
    if (m_Avatar == nullptr || !kinetra::AvatarHasHuman(*m_Avatar))
        return;
    ReportUnusableHuman();
    const kinetra::Skeleton& humanSkeleton = *m_Avatar->m_Human->m_Skeleton;
    const std::uint32_t count = humanSkeleton.m_Count;
    if (m_Avatar->m_HumanSkeletonIndexCount == count)
        return;
    auto* entries = static_cast<std::int32_t*>(m_BlobAllocator.Allocate(count * sizeof(std::int32_t), 4));
    if (entries == nullptr)
        return;
    const kinetra::Skeleton* avatarSkeleton = m_Avatar->m_AvatarSkeleton.Get();
    for (std::uint32_t node = 0; node < count; ++node)
        entries[node] = avatarSkeleton != nullptr
                            ? kinetra::FindNodeById(*avatarSkeleton, humanSkeleton.m_ID[node])
                            : -1;
    m_Avatar->m_HumanSkeletonIndexArray.Set(entries);
    m_Avatar->m_HumanSkeletonIndexCount = count;
}

template <class TransferFunction>
void Avatar::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    if constexpr (TransferFunction::IsTypeTreeBuild())
    {
        kinetra::AvatarConstant standIn;
        transfer.Transfer(standIn, "m_Avatar");
    }
    else if constexpr (!TransferFunction::IsReferenceRemap())
    {
        if (m_Avatar == nullptr)
        {
            // The stored size only sizes the first block, and never past the bytes left.
            std::uint64_t reserved = m_AvatarSize;
            if constexpr (TransferFunction::IsReading())
            {
                const auto& reader = transfer.GetCachedReader();
                const std::uint64_t left =
                    reader.GetEndPosition() > reader.GetPosition() ? reader.GetEndPosition() - reader.GetPosition() : 0;
                reserved = std::min<std::uint64_t>(reserved, left);
            }
            m_BlobAllocator.ReserveBlock(static_cast<std::size_t>(reserved));
            GetOrCreateAvatarConstant();
        }
        if (m_Avatar != nullptr)
        {
            void* previous = transfer.GetUserData();
            transfer.SetUserData(static_cast<kinetra::memory::Allocator*>(&m_BlobAllocator));
            transfer.Transfer(*m_Avatar, "m_Avatar");
            transfer.SetUserData(previous);
        }
    }
    transfer.Transfer(m_TOS, "m_TOS");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(Avatar, NamedObject, TransferFields)
