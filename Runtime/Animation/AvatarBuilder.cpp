#include "Runtime/Animation/AvatarBuilder.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Animation/Kinetra/AvatarConstant.h"
#include "Runtime/Animation/Kinetra/BlobTransfer.h"
#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/HumanBodyModel.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Web/Crc32.h"

#include <cmath>
#include <cstring>

using namespace kinetra;

namespace
{
constexpr int kFingerBoneBase = kHumanBoneCount;
constexpr int kHumanNameCount = kHumanBoneCount + 2 * kHandBoneCount;
constexpr float kDegrees = 0.017453292f;

// One transform of the hierarchy in pre-order.
struct HierarchyNode
{
    Transform* transform = nullptr;
    std::int32_t parent = -1;
    std::uint32_t depth = 0;
    std::uint32_t pathHash = 0;
    std::string path;
    std::string name;
    xform local;
    xform global; // in the root's space
};

const char* NameOf(const Transform& transform)
{
    const GameObject* gameObject = transform.GetGameObject();
    return gameObject != nullptr ? gameObject->GetName() : "";
}

xform LocalOf(const Transform& transform)
{
    const Vector3f t = transform.LocalPosition();
    const Quaternionf q = transform.LocalRotation();
    const Vector3f s = transform.LocalScale();
    xform x;
    x.t = {t.x, t.y, t.z, 0.0f};
    x.q = {q.x, q.y, q.z, q.w};
    x.s = {s.x, s.y, s.z, 1.0f};
    return x;
}

// Pre-order without recursion: a parent comes before its children, a subtree is contiguous.
std::vector<HierarchyNode> CollectHierarchy(Transform& root)
{
    std::vector<HierarchyNode> nodes;
    struct Pending
    {
        Transform* transform;
        std::int32_t parent;
        std::uint32_t pathRegister;
    };
    std::vector<Pending> stack{{&root, -1, kEmptyPathRegister}};
    while (!stack.empty())
    {
        const Pending at = stack.back();
        stack.pop_back();
        HierarchyNode node;
        node.transform = at.transform;
        node.parent = at.parent;
        node.pathHash = FinishPathRegister(at.pathRegister);
        node.name = NameOf(*at.transform);
        if (at.parent >= 0)
        {
            const HierarchyNode& parent = nodes[static_cast<std::size_t>(at.parent)];
            node.depth = parent.depth + 1;
            node.path = parent.path.empty() ? node.name : parent.path + "/" + node.name;
            node.local = LocalOf(*at.transform);
            node.global = XformMul(parent.global, node.local);
        }
        else
            node.local = LocalOf(*at.transform);
        const auto index = static_cast<std::int32_t>(nodes.size());
        nodes.push_back(std::move(node));
        for (std::size_t c = at.transform->GetChildCount(); c-- > 0;)
        {
            Transform* child = at.transform->GetChild(c);
            stack.push_back({child, index, ExtendPathRegister(at.pathRegister, NameOf(*child))});
        }
    }
    return nodes;
}

std::string HumanNameOf(int index)
{
    if (index < kFingerBoneBase)
        return GetBoneName(index);
    const int hand = (index - kFingerBoneBase) / kHandBoneCount;
    const int bone = (index - kFingerBoneBase) % kHandBoneCount;
    return std::string(hand == 0 ? "Left " : "Right ") + GetFingerName(bone / kPhalangeCount) + " " +
           GetPhalangeName(bone % kPhalangeCount);
}

// The bone the twist axis of a human bone points at, in order of preference; -1 ends the list.
void ChainChildren(int index, int (&children)[3])
{
    children[0] = children[1] = children[2] = -1;
    if (index >= kFingerBoneBase)
    {
        if ((index - kFingerBoneBase) % kPhalangeCount != kPhalangeCount - 1)
            children[0] = index + 1;
        return;
    }
    constexpr int kMiddleProximal = 2 * kPhalangeCount;
    switch (index)
    {
    case kHips: children[0] = kSpine; break;
    case kLeftUpperLeg: children[0] = kLeftLowerLeg; break;
    case kRightUpperLeg: children[0] = kRightLowerLeg; break;
    case kLeftLowerLeg: children[0] = kLeftFoot; break;
    case kRightLowerLeg: children[0] = kRightFoot; break;
    case kLeftFoot: children[0] = kLeftToes; break;
    case kRightFoot: children[0] = kRightToes; break;
    case kSpine: children[0] = kChest; children[1] = kUpperChest; children[2] = kNeck; break;
    case kChest: children[0] = kUpperChest; children[1] = kNeck; break;
    case kUpperChest: children[0] = kNeck; break;
    case kNeck: children[0] = kHead; break;
    case kLeftShoulder: children[0] = kLeftUpperArm; break;
    case kRightShoulder: children[0] = kRightUpperArm; break;
    case kLeftUpperArm: children[0] = kLeftLowerArm; break;
    case kRightUpperArm: children[0] = kRightLowerArm; break;
    case kLeftLowerArm: children[0] = kLeftHand; break;
    case kRightLowerArm: children[0] = kRightHand; break;
    case kLeftHand: children[0] = kFingerBoneBase + kMiddleProximal; break;
    case kRightHand: children[0] = kFingerBoneBase + kHandBoneCount + kMiddleProximal; break;
    default: break;
    }
}

// Whether the bone's first muscle turns it about the body's forward axis (arms, hands,
// fingers) rather than its right axis.
bool TurnsAboutForward(int index)
{
    return index >= kFingerBoneBase || (index >= kLeftShoulder && index <= kRightHand);
}

// The muscle range of each lane (twist, second, first muscle), degrees.
struct LaneRanges
{
    float min[3];
    float max[3];
};

LaneRanges RangesOf(int index)
{
    if (index >= kFingerBoneBase)
        return {{0, -20, -50}, {0, 20, 50}};
    switch (index)
    {
    case kLeftUpperLeg:
    case kRightUpperLeg: return {{-60, -60, -90}, {60, 60, 50}};
    case kLeftLowerLeg:
    case kRightLowerLeg: return {{-90, 0, -80}, {90, 0, 80}};
    case kLeftFoot:
    case kRightFoot: return {{0, -30, -50}, {0, 30, 50}};
    case kLeftToes:
    case kRightToes: return {{0, 0, -50}, {0, 0, 50}};
    case kLeftShoulder:
    case kRightShoulder: return {{0, -15, -15}, {0, 15, 30}};
    case kLeftUpperArm:
    case kRightUpperArm: return {{-90, -100, -60}, {90, 100, 100}};
    case kLeftLowerArm:
    case kRightLowerArm: return {{-90, 0, -80}, {90, 0, 80}};
    case kLeftHand:
    case kRightHand: return {{0, -40, -80}, {0, 40, 80}};
    case kLeftEye:
    case kRightEye: return {{0, -20, -10}, {0, 20, 15}};
    case kJaw: return {{0, -10, -10}, {0, 10, 10}};
    default: return {{-40, -40, -40}, {40, 40, 40}};
    }
}

float4 Cross3(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

float Length3(const float4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The unit part of v across the unit axis x, false when v lies along it.
bool Across(const float4& v, const float4& x, float4& out)
{
    const float along = v.x * x.x + v.y * x.y + v.z * x.z;
    const float4 rest = v - along * x;
    const float length = Length3(rest);
    if (!(length > 1e-4f))
        return false;
    out = (1.0f / length) * rest;
    out.w = 0.0f;
    return true;
}

// The muscle frame of one bone from its default global and local transforms, the direction to
// the bone it points at (root space) and the body's rotation.
Axes MakeAxes(int index, const xform& global, const xform& local, const float4& direction, const float4& bodyQ)
{
    Axes axes;
    const float4 toOwn = QuatConj(global.q);
    float4 x = QuatRotate(toOwn, direction);
    const float length = Length3(x);
    x = length > 1e-6f ? (1.0f / length) * x : float4{1.0f, 0.0f, 0.0f, 0.0f};
    x.w = 0.0f;
    // About the body's left (not its right), so that the second axis of the spine and head
    // frames points back and the look direction, their -y axis, forward.
    const float4 first = TurnsAboutForward(index) ? float4{0.0f, 0.0f, 1.0f, 0.0f} : float4{-1.0f, 0.0f, 0.0f, 0.0f};
    const float4 fallback{0.0f, 1.0f, 0.0f, 0.0f};
    float4 z;
    if (!Across(QuatRotate(toOwn, QuatRotate(bodyQ, first)), x, z) &&
        !Across(QuatRotate(toOwn, QuatRotate(bodyQ, fallback)), x, z))
        z = {0.0f, 0.0f, 1.0f, 0.0f};
    const float4 y = Cross3(z, x);
    axes.m_PostQ = QuaternionFromColumns(x, y, z);
    axes.m_PreQ = QuatNormalize(QuatMul(local.q, axes.m_PostQ));
    const LaneRanges ranges = RangesOf(index);
    axes.m_Limit.m_Min = {ranges.min[0] * kDegrees, ranges.min[1] * kDegrees, ranges.min[2] * kDegrees, 0.0f};
    axes.m_Limit.m_Max = {ranges.max[0] * kDegrees, ranges.max[1] * kDegrees, ranges.max[2] * kDegrees, 0.0f};
    axes.m_Length = length;
    axes.m_Type = 0;
    return axes;
}

// Human name index -> hierarchy node, checked.
bool MapHumanBones(const HumanDescription& description, const std::vector<HierarchyNode>& nodes,
                   std::vector<std::int32_t>& mapped, std::string& error)
{
    mapped.assign(kHumanNameCount, -1);
    for (const HumanBoneName& entry : description.bones)
    {
        const int index = FindHumanBoneName(entry.humanName);
        if (index < 0)
        {
            error = "'" + entry.humanName + "' is no human bone";
            return false;
        }
        if (mapped[static_cast<std::size_t>(index)] != -1)
        {
            error = "human bone '" + entry.humanName + "' is given twice";
            return false;
        }
        std::int32_t node = -1;
        for (std::size_t i = 0; i < nodes.size() && node < 0; ++i)
            if (nodes[i].name == entry.boneName)
                node = static_cast<std::int32_t>(i);
        if (node < 0)
        {
            error = "human bone '" + entry.humanName + "': no game object of the hierarchy is named '" +
                    entry.boneName + "'";
            return false;
        }
        for (int other = 0; other < kHumanNameCount; ++other)
            if (mapped[static_cast<std::size_t>(other)] == node)
            {
                error = "human bones '" + HumanNameOf(other) + "' and '" + entry.humanName + "' are both '" +
                        entry.boneName + "'";
                return false;
            }
        mapped[static_cast<std::size_t>(index)] = node;
    }
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        if (IsRequiredHumanBone(bone) && mapped[static_cast<std::size_t>(bone)] < 0)
        {
            error = std::string("the required human bone '") + GetBoneName(bone) + "' is not mapped";
            return false;
        }
    return true;
}

// The human skeleton's nodes as hierarchy nodes: the hips' parent, then the hips' subtree.
bool HumanNodes(const std::vector<HierarchyNode>& nodes, const std::vector<std::int32_t>& mapped,
                std::vector<std::int32_t>& humanNodes, std::string& error)
{
    const std::int32_t hips = mapped[kHips];
    if (nodes[static_cast<std::size_t>(hips)].parent < 0)
    {
        error = "the hips are the root of the hierarchy; they need a parent";
        return false;
    }
    humanNodes = {nodes[static_cast<std::size_t>(hips)].parent, hips};
    const std::uint32_t depth = nodes[static_cast<std::size_t>(hips)].depth;
    for (std::size_t i = static_cast<std::size_t>(hips) + 1; i < nodes.size() && nodes[i].depth > depth; ++i)
        humanNodes.push_back(static_cast<std::int32_t>(i));
    for (int index = 0; index < kHumanNameCount; ++index)
    {
        const std::int32_t node = mapped[static_cast<std::size_t>(index)];
        if (node >= 0 && (node < hips || node > humanNodes.back()))
        {
            error = "human bone '" + HumanNameOf(index) + "' ('" + nodes[static_cast<std::size_t>(node)].name +
                    "') is not below the hips";
            return false;
        }
    }
    return true;
}

struct BuiltSkeleton
{
    Skeleton* skeleton = nullptr;
    SkeletonPose* pose = nullptr;
};

BuiltSkeleton BuildSkeleton(const std::vector<HierarchyNode>& nodes, const std::vector<std::int32_t>& members,
                            std::uint32_t axesCount, memory::Allocator& allocator)
{
    const auto count = static_cast<std::uint32_t>(members.size());
    BuiltSkeleton built;
    built.skeleton = CreateSkeleton(count, axesCount, allocator);
    built.pose = CreateSkeletonPose(*built.skeleton, allocator);
    std::vector<std::int32_t> slotOf(nodes.size(), -1);
    for (std::uint32_t i = 0; i < count; ++i)
        slotOf[static_cast<std::size_t>(members[i])] = static_cast<std::int32_t>(i);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const HierarchyNode& node = nodes[static_cast<std::size_t>(members[i])];
        built.skeleton->m_Node[i].m_ParentId =
            i == 0 || node.parent < 0 ? -1 : slotOf[static_cast<std::size_t>(node.parent)];
        built.skeleton->m_ID[i] = node.pathHash;
        built.pose->m_X[i] = node.local;
    }
    return built;
}

Human* BuildHuman(const HumanDescription& description, const std::vector<HierarchyNode>& nodes,
                  const std::vector<std::int32_t>& mapped, const std::vector<std::int32_t>& humanNodes,
                  memory::Allocator& allocator)
{
    std::vector<std::int32_t> slotOf(nodes.size(), -1);
    for (std::size_t i = 0; i < humanNodes.size(); ++i)
        slotOf[static_cast<std::size_t>(humanNodes[i])] = static_cast<std::int32_t>(i);
    std::uint32_t axesCount = 0;
    for (int index = 1; index < kHumanNameCount; ++index)
        axesCount += mapped[static_cast<std::size_t>(index)] >= 0 ? 1u : 0u;

    Human* human = NewBlobPart<Human>(allocator);
    const BuiltSkeleton built = BuildSkeleton(nodes, humanNodes, axesCount, allocator);
    // The human root stands where the hips' parent stands in the root's space.
    built.pose->m_X[0] = nodes[static_cast<std::size_t>(humanNodes[0])].global;
    human->m_Skeleton.Set(built.skeleton);
    human->m_SkeletonPose.Set(built.pose);
    Hand* hands[2] = {NewBlobPart<Hand>(allocator), NewBlobPart<Hand>(allocator)};
    human->m_LeftHand.Set(hands[0]);
    human->m_RightHand.Set(hands[1]);
    for (int index = 0; index < kHumanNameCount; ++index)
    {
        const std::int32_t node = mapped[static_cast<std::size_t>(index)];
        const std::int32_t slot = node >= 0 ? slotOf[static_cast<std::size_t>(node)] : -1;
        if (index < kFingerBoneBase)
            human->m_HumanBoneIndex[index] = slot;
        else if (slot >= 0)
        {
            const int hand = (index - kFingerBoneBase) / kHandBoneCount;
            hands[hand]->m_HandBoneIndex[(index - kFingerBoneBase) % kHandBoneCount] = slot;
            (hand == 0 ? human->m_HasLeftHand : human->m_HasRightHand) = true;
        }
    }
    human->m_ArmTwist = description.armTwist;
    human->m_ForeArmTwist = description.foreArmTwist;
    human->m_UpperLegTwist = description.upperLegTwist;
    human->m_LegTwist = description.legTwist;
    human->m_ArmStretch = description.armStretch;
    human->m_LegStretch = description.legStretch;
    human->m_FeetSpacing = description.feetSpacing;

    SkeletonPose* global = CreateSkeletonPose(*built.skeleton, allocator);
    LocalToGlobalPose(*built.skeleton, *built.pose, *global);
    xform body = ComputeBodyX(*human, *global);
    body.s = {1.0f, 1.0f, 1.0f, 1.0f};
    human->m_RootX = body;
    human->m_Scale = body.t.y > 0.01f ? body.t.y : 1.0f;

    std::uint32_t axes = 0;
    for (int index = 1; index < kHumanNameCount; ++index)
    {
        const std::int32_t node = mapped[static_cast<std::size_t>(index)];
        if (node < 0)
            continue;
        const auto slot = static_cast<std::uint32_t>(slotOf[static_cast<std::size_t>(node)]);
        std::int32_t target = -1;
        int children[3];
        ChainChildren(index, children);
        for (int child : children)
            if (target < 0 && child >= 0 && mapped[static_cast<std::size_t>(child)] >= 0)
                target = slotOf[static_cast<std::size_t>(mapped[static_cast<std::size_t>(child)])];
        if (target < 0 && slot + 1 < built.skeleton->m_Count &&
            built.skeleton->m_Node[slot + 1].m_ParentId == static_cast<std::int32_t>(slot))
            target = static_cast<std::int32_t>(slot) + 1;
        const xform& own = global->m_X[slot];
        const std::int32_t parent = built.skeleton->m_Node[slot].m_ParentId;
        const float4 direction = target >= 0 ? global->m_X[static_cast<std::uint32_t>(target)].t - own.t
                                 : parent >= 0 ? own.t - global->m_X[static_cast<std::uint32_t>(parent)].t
                                               : float4{0.0f, 1.0f, 0.0f, 0.0f};
        built.skeleton->m_AxesArray[axes] = MakeAxes(index, own, built.pose->m_X[slot], direction, body.q);
        if (target < 0)
            built.skeleton->m_AxesArray[axes].m_Length = 0.0f;
        built.skeleton->m_Node[slot].m_AxesId = static_cast<std::int32_t>(axes);
        ++axes;
    }
    DestroySkeletonPose(global, allocator);
    return human;
}
} // namespace

int FindHumanBoneName(const std::string& name)
{
    for (int index = 0; index < kHumanNameCount; ++index)
        if (HumanNameOf(index) == name)
            return index;
    return -1;
}

bool BuildAvatar(Avatar& avatar, Transform& root, const HumanDescription* description, std::string& error)
{
    const std::vector<HierarchyNode> nodes = CollectHierarchy(root);
    std::vector<std::int32_t> mapped, humanNodes;
    if (description != nullptr &&
        (!MapHumanBones(*description, nodes, mapped, error) || !HumanNodes(nodes, mapped, humanNodes, error)))
        return false;

    memory::Allocator& allocator = avatar.GetBlobAllocator();
    AvatarConstant& constant = avatar.GetOrCreateAvatarConstant();
    constant = AvatarConstant();
    std::vector<std::int32_t> all(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        all[i] = static_cast<std::int32_t>(i);
    const BuiltSkeleton skeleton = BuildSkeleton(nodes, all, 0, allocator);
    SkeletonPose* defaultPose = CreateSkeletonPose(*skeleton.skeleton, allocator);
    CopySkeletonPose(*skeleton.pose, *defaultPose);
    constant.m_AvatarSkeleton.Set(skeleton.skeleton);
    constant.m_AvatarSkeletonPose.Set(skeleton.pose);
    constant.m_DefaultPose.Set(defaultPose);
    const auto count = static_cast<std::uint32_t>(nodes.size());
    auto* names = static_cast<std::uint32_t*>(allocator.Allocate(sizeof(std::uint32_t) * count, 4));
    for (std::uint32_t i = 0; i < count; ++i)
        names[i] = Crc32Final(Crc32Update(Crc32Initial(), nodes[i].name.data(), nodes[i].name.size()));
    constant.m_SkeletonNameIDArray.Set(names);
    constant.m_SkeletonNameIDCount = count;
    avatar.GetTOS().clear();
    for (const HierarchyNode& node : nodes)
        avatar.GetTOS()[node.pathHash] = basic_string(node.path.c_str());
    if (description == nullptr)
        return true;

    Human* human = BuildHuman(*description, nodes, mapped, humanNodes, allocator);
    constant.m_Human.Set(human);
    const auto humanCount = static_cast<std::uint32_t>(humanNodes.size());
    auto* index = static_cast<std::int32_t*>(allocator.Allocate(sizeof(std::int32_t) * humanCount, 4));
    auto* reverse = static_cast<std::int32_t*>(allocator.Allocate(sizeof(std::int32_t) * count, 4));
    BuildNodeIndexMap(index, *human->m_Skeleton, *skeleton.skeleton);
    BuildReverseIndex(reverse, index, *human->m_Skeleton, *skeleton.skeleton);
    constant.m_HumanSkeletonIndexArray.Set(index);
    constant.m_HumanSkeletonIndexCount = humanCount;
    constant.m_HumanSkeletonReverseIndexArray.Set(reverse);
    constant.m_HumanSkeletonReverseIndexCount = count;
    return true;
}
