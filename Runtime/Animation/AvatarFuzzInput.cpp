#include "Runtime/Animation/AvatarFuzzInput.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarMask.h"
#include "Runtime/Animation/Kinetra/AvatarConstant.h"
#include "Runtime/Animation/Kinetra/AvatarEvaluation.h"
#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Animation/Kinetra/HumanPoseOperations.h"
#include "Runtime/Animation/Kinetra/MotionFrame.h"
#include "Runtime/Animation/Kinetra/BlobTransfer.h"
#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "Runtime/Animation/KinetraAllocator.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/ObjectMemoryStreams.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr std::uint8_t kSwapBit = 1;
constexpr std::uint8_t kGuidedBit = 2;
constexpr std::uint8_t kMaskBit = 4;

// Objects outside the registry, with a destructor the input may call.
class LooseAvatar final : public Avatar
{
public:
    LooseAvatar() : Avatar(kMemDefault, kCreateObjectDefault) {}
    ~LooseAvatar() override = default;
};

class LooseMask final : public AvatarMask
{
public:
    LooseMask() : AvatarMask(kMemDefault, kCreateObjectDefault) {}
    ~LooseMask() override = default;
};

template <class Loose>
bool GuidedRead(Object& object, const char* className, dynamic_array<std::uint8_t>& bytes)
{
    TypeTree tree;
    {
        Loose layout;
        TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
        build.BeginNode("Base", className, &layout, 0);
        layout.TransferBuildTypeTree(build);
        build.EndNode();
    }
    MemoryCacheReader reader(bytes);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault).InitRead(reader, 0, bytes.size());
    SafeReadUnderRoot(object, transfer);
    return transfer.GetCachedReader().EndRead() == bytes.size();
}

template <class Loose>
bool Read(Object& object, const char* className, std::uint8_t mode, dynamic_array<std::uint8_t>& bytes)
{
    if (mode & kGuidedBit)
        return GuidedRead<Loose>(object, className, bytes);
    if (mode & kSwapBit)
        return ObjectMemoryStreams::Read(object, bytes, &Object::TransferReadSwapped);
    return ObjectMemoryStreams::Read(object, bytes, &Object::TransferRead);
}

void WalkParents(const kinetra::Skeleton* skeleton)
{
    if (skeleton == nullptr)
        return;
    for (std::uint32_t node = 0; node < skeleton->m_Count; ++node)
        for (int parent = kinetra::SkeletonParent(*skeleton, static_cast<int>(node)); parent != -1;
             parent = kinetra::SkeletonParent(*skeleton, parent))
        {
        }
}

// A frame of the humanoid steps over what was read: retargeting a pose with bent knees and
// foot goals, the IK and twist passes and the write-back into the avatar skeleton.
void EvaluateHumanoid(const kinetra::AvatarConstant& constant)
{
    const kinetra::Human* human = constant.m_Human.Get();
    const kinetra::Skeleton* skeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    const kinetra::Skeleton* avatarSkeleton = constant.m_AvatarSkeleton.Get();
    if (skeleton == nullptr || skeleton->m_Count == 0 || human->m_SkeletonPose.IsNull())
        return;
    kinetra::memory::KinetraAllocator allocator(kMemAnimation);
    kinetra::AvatarWorkspace workspace;
    for (kinetra::SkeletonPose*& pose : workspace.humanPoses)
        pose = kinetra::CreateSkeletonPose(*skeleton, allocator);
    kinetra::SkeletonPose* avatarPose =
        avatarSkeleton != nullptr ? kinetra::CreateSkeletonPose(*avatarSkeleton, allocator) : nullptr;
    kinetra::HumanPose played, working;
    kinetra::InitHumanPose(played);
    kinetra::InitHumanPose(working);
    for (int i = 0; i < kinetra::kHumanDoFCount; ++i)
        working.m_DoFArray[i] = 0.3f;
    working.m_GoalArray[0].m_X.t = kinetra::float3(-0.1f, 0.1f, 0.1f);
    working.m_GoalArray[1].m_X.t = kinetra::float3(0.1f, 0.1f, 0.1f);
    kinetra::MotionFrame frame;
    kinetra::InitMotionFrame(frame);
    kinetra::AvatarMemory memory;
    kinetra::AvatarOutput output{&frame, &played, &working, avatarPose};
    kinetra::RetargetAvatarPose(constant, kinetra::AvatarEvaluationInput(), output, memory, workspace, true);
    kinetra::RunAvatarIK(constant, memory, output, workspace);
    kinetra::WriteHumanToAvatarSkeleton(constant, memory, output, workspace);
    if (avatarPose != nullptr)
        kinetra::DestroySkeletonPose(avatarPose, allocator);
    for (kinetra::SkeletonPose* pose : workspace.humanPoses)
        kinetra::DestroySkeletonPose(pose, allocator);
}

void UseAvatar(LooseAvatar& avatar)
{
    (void)avatar.IsHuman();
    avatar.CheckConsistency();
    if (const kinetra::AvatarConstant* constant = avatar.GetAvatarConstant())
    {
        WalkParents(constant->m_AvatarSkeleton.Get());
        WalkParents(constant->m_RootMotionSkeleton.Get());
        if (const kinetra::Human* human = constant->m_Human.Get())
            WalkParents(human->m_Skeleton.Get());
        kinetra::AvatarConstant& editable = avatar.GetOrCreateAvatarConstant();
        kinetra::BuildHumanReverseIndex(editable, avatar.GetBlobAllocator());
        if (avatar.IsHuman())
            EvaluateHumanoid(*constant);
    }
    (void)ObjectMemoryStreams::Write(avatar);
}

kinetra::Skeleton* Chain(std::uint32_t count, kinetra::memory::Allocator& allocator)
{
    kinetra::Skeleton* skeleton = kinetra::CreateSkeleton(count, 1, allocator);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        skeleton->m_Node[i].m_ParentId = static_cast<std::int32_t>(i) - 1;
        skeleton->m_ID[i] = 100 + i;
    }
    return skeleton;
}

std::vector<std::uint8_t> WithModeByte(std::uint8_t mode, const dynamic_array<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> seed(bytes.size() + 1);
    seed[0] = mode;
    std::copy(bytes.begin(), bytes.end(), seed.begin() + 1);
    return seed;
}
} // namespace

AvatarFuzzResult ReadAvatarFuzzInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return AvatarFuzzResult::kRejected;
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    bytes.Reserve(size - 1);
    for (std::size_t i = 1; i < size; ++i)
        bytes.PushBack(data[i]);
    bool whole = false;
    if (data[0] & kMaskBit)
    {
        LooseMask mask;
        whole = Read<LooseMask>(mask, "AvatarMask", data[0], bytes);
        for (std::uint32_t part = 0; part < AvatarMask::kBodyPartCount + 2; ++part)
            (void)mask.GetBodyPartEnabled(part);
        (void)ObjectMemoryStreams::Write(mask);
    }
    else
    {
        LooseAvatar avatar;
        whole = Read<LooseAvatar>(avatar, "Avatar", data[0], bytes);
        UseAvatar(avatar);
    }
    return whole ? AvatarFuzzResult::kRead : AvatarFuzzResult::kPartial;
}

std::vector<std::uint8_t> MakeAvatarFuzzSeed(bool mask)
{
    if (mask)
    {
        LooseMask seed;
        seed.SetName("seed");
        seed.GetElements().Resize(2, true);
        seed.GetElements()[0].m_Path = "Hips";
        seed.GetElements()[0].m_Weight = 1.0f;
        seed.GetElements()[1].m_Path = "Hips/Spine";
        seed.GetElements()[1].m_Weight = 0.5f;
        return WithModeByte(kMaskBit, ObjectMemoryStreams::Write(seed));
    }
    LooseAvatar seed;
    seed.SetName("seed");
    kinetra::memory::Allocator& allocator = seed.GetBlobAllocator();
    kinetra::AvatarConstant& constant = seed.GetOrCreateAvatarConstant();
    kinetra::Skeleton* skeleton = Chain(20, allocator);
    constant.m_AvatarSkeleton.Set(skeleton);
    constant.m_AvatarSkeletonPose.Set(kinetra::CreateSkeletonPose(*skeleton, allocator));
    constant.m_DefaultPose.Set(kinetra::CreateSkeletonPose(*skeleton, allocator));
    constant.m_RootMotionBoneIndex = 0;
    kinetra::Human* human = kinetra::NewBlobPart<kinetra::Human>(allocator);
    human->m_Skeleton.Set(Chain(20, allocator));
    human->m_SkeletonPose.Set(kinetra::CreateSkeletonPose(*human->m_Skeleton, allocator));
    for (int bone = 0; bone < 20; ++bone)
        human->m_HumanBoneIndex[bone] = bone;
    human->m_HandlesCount = 1;
    human->m_Handles.Set(kinetra::NewBlobPart<kinetra::Handle>(allocator));
    human->m_ColliderCount = 1;
    human->m_ColliderArray.Set(kinetra::NewBlobPart<kinetra::Collider>(allocator));
    constant.m_Human.Set(human);
    seed.CheckConsistency();
    kinetra::BuildHumanReverseIndex(constant, allocator);
    kinetra::BuildRootMotionFromAvatarSkeleton(constant, allocator);
    seed.GetTOS()[1] = "Hips";
    return WithModeByte(0, ObjectMemoryStreams::Write(seed));
}
