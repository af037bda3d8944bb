#include "Runtime/Animation/Kinetra/HumanIK.h"

#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/HumanBodyModel.h"
#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Animation/Kinetra/MuscleAxes.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
struct Limb
{
    int top;
    int middle;
    int end;
};

constexpr Limb kGoalLimbs[kHumanGoalCount] = {
    {kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
    {kRightUpperLeg, kRightLowerLeg, kRightFoot},
    {kLeftUpperArm, kLeftLowerArm, kLeftHand},
    {kRightUpperArm, kRightLowerArm, kRightHand},
};

constexpr float kHintThreshold = 0.05f;
constexpr float kRadiansToDegrees = 57.29577951308232f;

// The node of a bone when the skeleton and every given pose hold it, else -1.
int NodeOf(const Human& human, int bone, std::initializer_list<const SkeletonPose*> poses)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const std::int32_t node = human.m_HumanBoneIndex[bone];
    if (skeleton == nullptr || node < 0 || static_cast<std::uint32_t>(node) >= skeleton->m_Count)
        return -1;
    for (const SkeletonPose* pose : poses)
        if (static_cast<std::uint32_t>(node) >= pose->m_Count)
            return -1;
    return node;
}

bool FiniteQuat(const float4& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

float4 PostQ(const Skeleton& skeleton, int node)
{
    const std::int32_t axes = skeleton.m_Node[static_cast<std::uint32_t>(node)].m_AxesId;
    if (axes < 0 || static_cast<std::uint32_t>(axes) >= skeleton.m_AxesCount)
        return kQuaternionIdentity;
    return skeleton.m_AxesArray[static_cast<std::uint32_t>(axes)].m_PostQ;
}

int ParentOf(const Skeleton& skeleton, int node)
{
    return skeleton.m_Node[static_cast<std::uint32_t>(node)].m_ParentId;
}
float4 Cross3(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

float Dot3(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Length3(const float4& v)
{
    return std::sqrt(Dot3(v, v));
}

// The normalised shortest arc from a to b with a non-negative w; identity when either is
// degenerate or they point apart.
float4 ShortestArc(const float4& a, const float4& b)
{
    const float la = Length3(a), lb = Length3(b);
    const float4 axis = Cross3(a, b);
    const float4 q{axis.x, axis.y, axis.z, la * lb + Dot3(a, b)};
    const float length = std::sqrt(Dot4(q, q));
    if (!(la > 0.0f) || !(lb > 0.0f) || !(length > 1e-8f) || !std::isfinite(length))
        return kQuaternionIdentity;
    return (1.0f / length) * q;
}

// What the look-at turns: the look point (the head, or the middle of the eyes) and direction
// (the -y axis of the head's axes frame), from fresh globals.
struct LookFrame
{
    float4 point;
    float4 direction;
};

LookFrame LookFrameOf(const Human& human, const Skeleton& skeleton, const SkeletonPose& global, int head)
{
    const xform& x = global.m_X[static_cast<std::uint32_t>(head)];
    LookFrame frame;
    frame.point = x.t;
    const int leftEye = NodeOf(human, kLeftEye, {&global}), rightEye = NodeOf(human, kRightEye, {&global});
    if (leftEye >= 0 && rightEye >= 0)
        frame.point = 0.5f * (global.m_X[static_cast<std::uint32_t>(leftEye)].t +
                              global.m_X[static_cast<std::uint32_t>(rightEye)].t);
    frame.direction = QuatRotate(QuatNormalize(QuatMul(x.q, PostQ(skeleton, head))), {0.0f, -1.0f, 0.0f, 0.0f});
    return frame;
}

// Turns one bone about its own position so that the look direction goes towards the target by
// the weight, then refreshes the globals.
void TurnTowards(const Human& human, const Skeleton& skeleton, int bone, int head, const float4& target,
                 float weight, SkeletonPose& local, SkeletonPose& global)
{
    if (bone < 0 || !(weight > 0.0f))
        return;
    const LookFrame look = LookFrameOf(human, skeleton, global, head);
    xform& x = global.m_X[static_cast<std::uint32_t>(bone)];
    const float4 turn = ComputeLookRotation(x.t, target, look.point, look.direction, weight);
    const float4 rotated = QuatNormalize(QuatMul(turn, x.q));
    const int parent = ParentOf(skeleton, bone);
    const float4 parentQ = parent >= 0 ? global.m_X[static_cast<std::uint32_t>(parent)].q : kQuaternionIdentity;
    local.m_X[static_cast<std::uint32_t>(bone)].q = QuatNormalize(QuatMul(QuatConj(parentQ), rotated));
    LocalToGlobalPose(skeleton, local, global);
}

// Spine, neck, head and eyes towards the look-at target by the pose's look-at weights (clamp,
// body, head, eyes).
void SolveLookAt(const Human& human, const Skeleton& skeleton, const HumanPose& pose, SkeletonPose& local,
                 SkeletonPose& global)
{
    const float clamp = std::clamp(pose.m_LookAtWeight.x, 0.0f, 1.0f);
    const float body = std::clamp(pose.m_LookAtWeight.y, 0.0f, 1.0f);
    const float headWeight = std::clamp(pose.m_LookAtWeight.z, 0.0f, 1.0f);
    const float eyes = std::clamp(pose.m_LookAtWeight.w, 0.0f, 1.0f);
    const int head = NodeOf(human, kHead, {&local, &global});
    float4 target{pose.m_LookAtPosition.x, pose.m_LookAtPosition.y, pose.m_LookAtPosition.z, 0.0f};
    if (head < 0 || !std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z))
        return;
    LocalToGlobalPose(skeleton, local, global);
    if (clamp > 0.0f)
    {
        // The target is held within (1 - clamp) x 180 degrees of where the head looks now.
        const LookFrame look = LookFrameOf(human, skeleton, global, head);
        const float4 toTarget = target - look.point;
        const float h = std::cos(0.5f * (1.0f - clamp) * 3.14159265f);
        const float4 g = ShortestArc(look.direction, toTarget);
        if (h > g.w && h > 0.0f)
        {
            const float4 limited = QuatNormalize({g.x * g.w / h, g.y * g.w / h, g.z * g.w / h,
                                                  h + (1.0f - h) * (h - g.w) / h});
            target = look.point + Length3(toTarget) * QuatRotate(limited, look.direction);
        }
    }
    const int spine = NodeOf(human, kSpine, {&local, &global});
    const int chest = NodeOf(human, kChest, {&local, &global});
    const int upperChest = NodeOf(human, kUpperChest, {&local, &global});
    if (body > 0.0f)
    {
        TurnTowards(human, skeleton, spine, head, target, chest >= 0 ? 0.5f * body : body, local, global);
        TurnTowards(human, skeleton, chest, head, target, upperChest >= 0 ? 0.5f * body : body, local, global);
        TurnTowards(human, skeleton, upperChest, head, target, body, local, global);
    }
    if (headWeight > 0.0f)
    {
        TurnTowards(human, skeleton, NodeOf(human, kNeck, {&local, &global}), head, target, 0.5f * headWeight, local,
                    global);
        for (int pass = 0; pass < 3; ++pass)
            TurnTowards(human, skeleton, head, head, target, headWeight, local, global);
    }
    // Each eye looks along its own axes frame's -y, like the head.
    if (eyes > 0.0f)
        for (int eye : {NodeOf(human, kLeftEye, {&local, &global}), NodeOf(human, kRightEye, {&local, &global})})
            if (eye >= 0)
                TurnTowards(human, skeleton, eye, eye, target, eyes, local, global);
}
} // namespace

float4 ComputeLookRotation(const float4& pivot, const float4& target, const float4& lookPoint,
                           const float4& lookDirection, float weight)
{
    const float4 toTarget = target - pivot;
    // The look vector reaches as far from the look point as the target lies from it.
    const float reach = Length3(target - lookPoint);
    const float4 look = (lookPoint - pivot) + reach * lookDirection;
    return QuatWeighted(ShortestArc(look, toTarget), weight);
}

void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& scratch)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (skeleton == nullptr || local.m_Count < skeleton->m_Count || global.m_Count < skeleton->m_Count)
        return;
    const float4& lookWeight = pose.m_LookAtWeight;
    if (lookWeight.y > 0.0f || lookWeight.z > 0.0f || lookWeight.w > 0.0f)
        SolveLookAt(human, *skeleton, pose, local, global);
    // The globals are refreshed along each limb from the root only, not for the whole pose.
    const int hips = NodeOf(human, kHips, {&local, &global});
    bool hipsRefreshed = false;
    const auto refresh = [&] {
        if (!hipsRefreshed && hips >= 0)
            LocalToGlobalChain(*skeleton, local, global, hips, -1);
        hipsRefreshed = true;
    };

    for (int goal = 0; goal < kHumanGoalCount; ++goal)
    {
        const HumanGoal& g = pose.m_GoalArray[goal];
        const int top = NodeOf(human, kGoalLimbs[goal].top, {&local, &global});
        const int middle = NodeOf(human, kGoalLimbs[goal].middle, {&local, &global});
        const int end = NodeOf(human, kGoalLimbs[goal].end, {&local, &global});
        if (top < 0 || middle < 0 || end < 0)
            continue;
        if (g.m_WeightT > 0.0f)
        {
            refresh();
            const float v = std::min(g.m_WeightT, 1.0f);
            LocalToGlobalChain(*skeleton, local, global, end, hips);
            const float4 at = global.m_X[static_cast<std::uint32_t>(end)].t;
            const float4 target{at.x + v * (g.m_X.t.x - at.x), at.y + v * (g.m_X.t.y - at.y),
                                at.z + v * (g.m_X.t.z - at.z), 0.0f};
            const float stretch = v * (goal < 2 ? human.m_LegStretch : human.m_ArmStretch);
            StretchLimb(top, middle, end, target, stretch, local, global);
            LocalToGlobalChain(*skeleton, local, global, end, top);
            SolveTwoBoneIK(*skeleton, top, middle, end, target, local, global, v);
        }
        if (g.m_HintWeightT > 0.0f)
        {
            refresh();
            LocalToGlobalChain(*skeleton, local, global, end, hips);
            const float4 hint{g.m_HintT.x, g.m_HintT.y, g.m_HintT.z, 0.0f};
            ApplyLimbHint(*skeleton, top, middle, end, hint, local, global, std::min(g.m_HintWeightT, 1.0f),
                          kHintThreshold);
        }
    }

    for (int goal = 0; goal < kHumanGoalCount; ++goal)
    {
        const HumanGoal& g = pose.m_GoalArray[goal];
        const int end = NodeOf(human, kGoalLimbs[goal].end, {&local, &global});
        if (!(g.m_WeightR > 0.0f) || end < 0 || !FiniteQuat(g.m_X.q))
            continue;
        // Only the end and its ancestors are read: the chain from the root is enough.
        LocalToGlobalChain(*skeleton, local, global, end, -1);
        const float4 postQ = PostQ(*skeleton, end);
        const float4 r = QuatNormalize(QuatMul(global.m_X[static_cast<std::uint32_t>(end)].q, postQ));
        const float w = std::min(g.m_WeightR, 1.0f);
        const float dot = r.x * g.m_X.q.x + r.y * g.m_X.q.y + r.z * g.m_X.q.z + r.w * g.m_X.q.w;
        const float s = dot < 0.0f ? -1.0f : 1.0f;
        const float4 frame = QuatNormalize({r.x + w * (s * g.m_X.q.x - r.x), r.y + w * (s * g.m_X.q.y - r.y),
                                            r.z + w * (s * g.m_X.q.z - r.z), r.w + w * (s * g.m_X.q.w - r.w)});
        SetGoalRotation(human, QuatMul(frame, QuatConj(postQ)), goal, local, global, scratch);
    }
}

void SetGoalRotation(const Human& human, const float4& target, int goal, SkeletonPose& local, SkeletonPose& global,
                     SkeletonPose& scratch)
{
    if (goal < 0 || goal >= kHumanGoalCount || !FiniteQuat(target))
        return;
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const int end = NodeOf(human, kGoalLimbs[goal].end, {&local, &global});
    if (skeleton == nullptr || end < 0)
        return;
    const int parent = ParentOf(*skeleton, end);
    const float4 parentRotation = parent >= 0 && static_cast<std::uint32_t>(parent) < global.m_Count
                                      ? global.m_X[static_cast<std::uint32_t>(parent)].q
                                      : kQuaternionIdentity;
    local.m_X[static_cast<std::uint32_t>(end)].q = QuatNormalize(QuatMul(QuatConj(parentRotation), target));
    TransferEndRotation(human, local, scratch, kGoalLimbs[goal].middle, kGoalLimbs[goal].end, 1, 0.05f);
}

void TransferEndRotation(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int middleBone, int endBone,
                         int passes, float thresholdDegrees)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const int middle = NodeOf(human, middleBone, {&local, &scratch});
    const int end = NodeOf(human, endBone, {&local, &scratch});
    if (skeleton == nullptr || middle < 0 || end < 0)
        return;
    const int top = ParentOf(*skeleton, middle);
    if (top >= 0 && static_cast<std::uint32_t>(top) < scratch.m_Count)
        scratch.m_X[static_cast<std::uint32_t>(top)].q = kQuaternionIdentity;
    LocalToGlobalRotationChain(*skeleton, local, scratch, end, middle);
    const float4 kept = scratch.m_X[static_cast<std::uint32_t>(end)].q;

    float lastTwist = INFINITY;
    for (int pass = 0; pass < passes; ++pass)
    {
        const float4 endMuscles = RotationToMuscles(*skeleton, local, end);
        const float4 twistPart = QuatNormalize(
            {local.m_X[static_cast<std::uint32_t>(end)].q.x, 0.0f, 0.0f, local.m_X[static_cast<std::uint32_t>(end)].q.w});
        const float twist = std::fabs(2.0f * std::atan2(twistPart.x, twistPart.w) * kRadiansToDegrees);
        if (twist < thresholdDegrees || twist >= lastTwist)
            break;
        lastTwist = twist;
        // The end bone's twist goes to the middle bone; the end keeps its swing.
        const float4 middleMuscles = RotationToMuscles(*skeleton, local, middle);
        MusclesToRotation(*skeleton, local, {middleMuscles.x + endMuscles.x, middleMuscles.y, middleMuscles.z, 0.0f},
                          middle);
        MusclesToRotation(*skeleton, local, {0.0f, endMuscles.y, endMuscles.z, 0.0f}, end);
    }

    LocalToGlobalRotationChain(*skeleton, local, scratch, middle, middle);
    scratch.m_X[static_cast<std::uint32_t>(end)].q = kept;
    GlobalToLocalRotationChain(*skeleton, scratch, local, end, end);
}

void ApplyHumanTwist(const Human& human, SkeletonPose& local, SkeletonPose& global)
{
    struct Segment
    {
        int parent;
        int child;
        float factor;
    };
    const Segment segments[] = {
        {kLeftLowerArm, kLeftHand, human.m_ForeArmTwist},  {kLeftUpperArm, kLeftLowerArm, human.m_ArmTwist},
        {kRightLowerArm, kRightHand, human.m_ForeArmTwist}, {kRightUpperArm, kRightLowerArm, human.m_ArmTwist},
        {kLeftLowerLeg, kLeftFoot, human.m_LegTwist},       {kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist},
        {kRightLowerLeg, kRightFoot, human.m_LegTwist},     {kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist},
    };
    for (const Segment& segment : segments)
        TwistSegment(human, local, global, segment.parent, segment.child, segment.factor);
}

void TwistSegment(const Human& human, SkeletonPose& local, SkeletonPose& global, int parentBone, int childBone,
                  float factor)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const int p = NodeOf(human, parentBone, {&local, &global});
    const int c = NodeOf(human, childBone, {&local, &global});
    if (skeleton == nullptr || p < 0 || c < 0 || !std::isfinite(factor))
        return;
    const int above = ParentOf(*skeleton, p);
    if (above >= 0 && static_cast<std::uint32_t>(above) < global.m_Count)
        global.m_X[static_cast<std::uint32_t>(above)].q = kQuaternionIdentity;
    LocalToGlobalRotationChain(*skeleton, local, global, c, p);
    const float4 kept = global.m_X[static_cast<std::uint32_t>(c)].q;

    const float4 old = local.m_X[static_cast<std::uint32_t>(p)].q;
    const float4 muscles = RotationToMuscles(*skeleton, local, p);
    MusclesToRotation(*skeleton, local, {muscles.x * factor, muscles.y, muscles.z, 0.0f}, p);
    float4& rotation = local.m_X[static_cast<std::uint32_t>(p)].q;
    rotation = QuatNormalize(rotation);
    AlignBoneAxis(*skeleton, old, rotation, p);

    LocalToGlobalRotationChain(*skeleton, local, global, c, p);
    global.m_X[static_cast<std::uint32_t>(c)].q = kept;
    GlobalToLocalRotationChain(*skeleton, global, local, c, c);
}
} // namespace kinetra
