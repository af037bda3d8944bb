// One humanoid frame on a 55-bone skeleton against the same motion played as a generic clip:
// - the humanoid frame samples a muscle clip (root, goals, body and finger muscles), retargets
//   the pose onto the skeleton, runs the goal and twist passes and writes the global pose out;
// - the generic frame samples the same motion baked into a rotation and translation clip per
//   bone, builds the local pose and writes the global pose out.
// "ratio_vs_generic_clip" is humanoid time / generic time, target at most 2. Each side checks
// its result: the generic pose matches the retargeted one at a key time, and the humanoid
// feet stand on their goals.

#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Animation/ClipCurveCompiler.h"
#include "Runtime/Animation/Kinetra/Clip.h"
#include "Runtime/Animation/Kinetra/ClipSampling.h"
#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/HumanBodyModel.h"
#include "Runtime/Animation/Kinetra/HumanIK.h"
#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Animation/Kinetra/MusclesToSkeleton.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace kinetra;

namespace
{
constexpr int kKeyCount = 31;
constexpr float kDuration = 1.0f;
constexpr int kFramesPerIteration = 1000;
constexpr float kFootLength = 0.05f;

struct NodeSpec
{
    int bone; // a body bone, -1 for the root or a finger
    int parent;
    float x, y, z;
};

// Root, 24 body bones and 15 finger bones per hand: 55 nodes.
std::vector<NodeSpec> MakeNodes()
{
    std::vector<NodeSpec> nodes = {
        {-1, -1, 0, 0, 0},
        {kHips, 0, 0, 1.0f, 0},
        {kLeftUpperLeg, 1, -0.1f, 0, 0}, {kLeftLowerLeg, 2, 0, -0.45f, 0}, {kLeftFoot, 3, 0, -0.45f, 0},
        {kLeftToes, 4, 0, -0.05f, 0.1f},
        {kRightUpperLeg, 1, 0.1f, 0, 0}, {kRightLowerLeg, 6, 0, -0.45f, 0}, {kRightFoot, 7, 0, -0.45f, 0},
        {kRightToes, 8, 0, -0.05f, 0.1f},
        {kSpine, 1, 0, 0.1f, 0}, {kChest, 10, 0, 0.15f, 0}, {kUpperChest, 11, 0, 0.1f, 0},
        {kNeck, 12, 0, 0.15f, 0}, {kHead, 13, 0, 0.1f, 0},
        {kLeftEye, 14, -0.03f, 0.05f, 0.08f}, {kRightEye, 14, 0.03f, 0.05f, 0.08f},
        {kLeftShoulder, 12, -0.05f, 0.1f, 0}, {kLeftUpperArm, 17, -0.15f, 0, 0},
        {kLeftLowerArm, 18, -0.25f, 0, 0}, {kLeftHand, 19, -0.25f, 0, 0},
        {kRightShoulder, 12, 0.05f, 0.1f, 0}, {kRightUpperArm, 21, 0.15f, 0, 0},
        {kRightLowerArm, 22, 0.25f, 0, 0}, {kRightHand, 23, 0.25f, 0, 0},
    };
    for (int side = 0; side < 2; ++side)
    {
        const int hand = side == 0 ? 20 : 24;
        const float sign = side == 0 ? -1.0f : 1.0f;
        for (int finger = 0; finger < kFingerCount; ++finger)
        {
            int parent = hand;
            for (int phalange = 0; phalange < kPhalangeCount; ++phalange)
            {
                const float z = phalange == 0 ? 0.02f * (finger - 2) : 0.0f;
                nodes.push_back({-1, parent, sign * 0.03f, 0, z});
                parent = static_cast<int>(nodes.size()) - 1;
            }
        }
    }
    return nodes;
}

float Wave(int curve, float time, float amplitude)
{
    return amplitude * std::sin(6.2831853f * time + 0.37f * static_cast<float>(curve));
}

AnimationCurve KeyedCurve(const std::vector<float>& values)
{
    std::vector<Keyframe> keys;
    for (int k = 0; k < kKeyCount; ++k)
    {
        const float time = kDuration * static_cast<float>(k) / (kKeyCount - 1);
        const int previous = k > 0 ? k - 1 : k, next = k + 1 < kKeyCount ? k + 1 : k;
        const float slope = (values[next] - values[previous]) / (kDuration * (next - previous) / (kKeyCount - 1));
        keys.push_back({time, values[k], slope, slope});
    }
    AnimationCurve curve;
    curve.AssignKeys(keys.data(), keys.data() + keys.size());
    return curve;
}

float KeyTime(int k)
{
    return kDuration * static_cast<float>(k) / (kKeyCount - 1);
}

// The humanoid: the skeleton, its human, and the muscle clip of a walk-like sway.
struct World
{
    memory::ChainedAllocator allocator{kMemAnimation};
    std::vector<NodeSpec> nodes = MakeNodes();
    std::uint32_t nodeCount = static_cast<std::uint32_t>(nodes.size());
    Skeleton* skeleton = CreateSkeleton(nodeCount, nodeCount, allocator);
    SkeletonPose* defaultPose = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* local = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* scratch = CreateSkeletonPose(*skeleton, allocator);
    std::vector<xform> written = std::vector<xform>(nodeCount);
    Human human;
    Hand hands[2];
    HumanPose pose;
    HumanPose work;
    float4 footGoals[2];

    // Muscle clip curve layout: root t and q, four goals' t and q, body muscles, fingers.
    static constexpr int kGoalCurves = 7;
    static constexpr int kMuscleCurves = 7 + kHumanGoalCount * 7;
    static constexpr int kFingerCurves = kMuscleCurves + kHumanDoFCount;
    static constexpr int kHumanCurveCount = kFingerCurves + 2 * kHandDoFCount;
    std::vector<AnimationCurve> humanCurves;
    Clip* humanClip = nullptr;
    std::vector<std::uint32_t> humanIndex;
    ClipSamplingState* humanSampling = nullptr;
    ClipValues* humanValues = nullptr;

    // Generic clip: per node t (3) and q (4).
    std::vector<AnimationCurve> genericCurves;
    Clip* genericClip = nullptr;
    std::vector<std::uint32_t> genericIndex;
    ClipSamplingState* genericSampling = nullptr;
    ClipValues* genericValues = nullptr;
    std::vector<std::vector<xform>> bakedLocals;

    World()
    {
        int handNode[2] = {0, 0};
        for (std::uint32_t i = 0; i < nodeCount; ++i)
        {
            skeleton->m_Node[i] = {nodes[i].parent, static_cast<std::int32_t>(i)};
            skeleton->m_ID[i] = i;
            skeleton->m_AxesArray[i] = Axes();
            defaultPose->m_X[i] = xform();
            defaultPose->m_X[i].t = {nodes[i].x, nodes[i].y, nodes[i].z, 0.0f};
            if (nodes[i].bone >= 0)
                human.m_HumanBoneIndex[nodes[i].bone] = static_cast<std::int32_t>(i);
            if (nodes[i].bone == kLeftFoot || nodes[i].bone == kRightFoot)
                skeleton->m_AxesArray[i].m_Length = kFootLength;
            // Leg bones point down: their twist axis turns onto -y.
            const int bone = nodes[i].bone;
            if (bone == kLeftUpperLeg || bone == kLeftLowerLeg || bone == kRightUpperLeg || bone == kRightLowerLeg)
            {
                const float4 down{0.0f, 0.0f, -0.70710678f, 0.70710678f};
                skeleton->m_AxesArray[i].m_PreQ = down;
                skeleton->m_AxesArray[i].m_PostQ = down;
            }
        }
        for (int side = 0; side < 2; ++side)
        {
            handNode[side] = 25 + side * kHandBoneCount;
            for (int b = 0; b < kHandBoneCount; ++b)
                hands[side].m_HandBoneIndex[b] = handNode[side] + b;
        }
        human.m_Skeleton.Set(skeleton);
        human.m_SkeletonPose.Set(defaultPose);
        human.m_LeftHand.Set(&hands[0]);
        human.m_RightHand.Set(&hands[1]);
        human.m_HasLeftHand = human.m_HasRightHand = true;

        LocalToGlobalPose(*skeleton, *defaultPose, *global);
        const xform body = ComputeBodyX(human, *global);
        for (int side = 0; side < 2; ++side)
        {
            const float4 ankle = global->m_X[static_cast<std::uint32_t>(human.m_HumanBoneIndex[side == 0 ? kLeftFoot : kRightFoot])].t;
            footGoals[side] = {ankle.x, ankle.y + 0.08f, ankle.z + 0.05f, 0.0f};
        }
        BuildHumanClip(body);
        BuildGenericClip();
    }

    void BuildHumanClip(const xform& body)
    {
        std::vector<std::vector<float>> keys(kHumanCurveCount, std::vector<float>(kKeyCount));
        for (int k = 0; k < kKeyCount; ++k)
        {
            const float time = KeyTime(k);
            const float rootT[3] = {body.t.x + Wave(0, time, 0.02f), body.t.y + Wave(1, time, 0.01f), body.t.z};
            for (int c = 0; c < 3; ++c)
                keys[c][k] = rootT[c];
            const float yaw = Wave(2, time, 0.1f);
            const float rootQ[4] = {0.0f, std::sin(0.5f * yaw), 0.0f, std::cos(0.5f * yaw)};
            for (int c = 0; c < 4; ++c)
                keys[3 + c][k] = rootQ[c];
            for (int goal = 0; goal < kHumanGoalCount; ++goal)
            {
                const float4 at = goal < 2 ? footGoals[goal] : float4{goal == 2 ? -0.6f : 0.6f, 1.2f, 0.1f, 0.0f};
                // Foot goals name the sole, a foot length ahead of the ankle.
                const float t[3] = {at.x + (goal < 2 ? kFootLength : 0.0f), at.y, at.z};
                for (int c = 0; c < 3; ++c)
                    keys[kGoalCurves + 7 * goal + c][k] = t[c];
                for (int c = 0; c < 4; ++c)
                    keys[kGoalCurves + 7 * goal + 3 + c][k] = c == 3 ? 1.0f : 0.0f;
            }
            for (int m = 0; m < kHumanDoFCount; ++m)
                keys[kMuscleCurves + m][k] = Wave(m, time, 0.2f);
            for (int m = 0; m < 2 * kHandDoFCount; ++m)
                keys[kFingerCurves + m][k] = Wave(m + 7, time, 0.3f);
        }
        // Bent knees give the legs a plane to fold in.
        for (int bone : {kLeftLowerLeg, kRightLowerLeg})
        {
            int muscles[3];
            GetBoneMuscles(bone, muscles);
            for (int k = 0; k < kKeyCount; ++k)
                keys[kMuscleCurves + muscles[0]][k] = 0.5f + Wave(bone, KeyTime(k), 0.2f);
        }
        ClipCurveCompileInput input;
        for (const std::vector<float>& values : keys)
            humanCurves.push_back(KeyedCurve(values));
        for (const AnimationCurve& curve : humanCurves)
        {
            input.curves.push_back(&curve);
            input.forms.push_back(ClipCurveForm::kStreamed);
        }
        input.stopTime = kDuration;
        humanClip = CompileClipCurves(input, allocator, humanIndex);
        humanSampling = CreateClipSamplingState(*humanClip, allocator);
        humanValues = CreateClipValues(kHumanCurveCount, allocator);
    }

    // The generic clip holds, at each key, the local pose the humanoid retargeting gives.
    void BuildGenericClip()
    {
        std::vector<std::vector<float>> keys(7 * nodeCount, std::vector<float>(kKeyCount));
        for (int k = 0; k < kKeyCount; ++k)
        {
            SampleHumanPose(KeyTime(k));
            RetargetHumanPoseToSkeleton(human, pose, nullptr, xform(), work, *local, *global);
            bakedLocals.emplace_back(local->m_X.Get(), local->m_X.Get() + nodeCount);
            for (std::uint32_t n = 0; n < nodeCount; ++n)
            {
                const xform& x = local->m_X[n];
                const float v[7] = {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w};
                for (int c = 0; c < 7; ++c)
                    keys[7 * n + static_cast<std::uint32_t>(c)][k] = v[c];
            }
        }
        ClipCurveCompileInput input;
        for (const std::vector<float>& values : keys)
            genericCurves.push_back(KeyedCurve(values));
        for (const AnimationCurve& curve : genericCurves)
        {
            input.curves.push_back(&curve);
            input.forms.push_back(ClipCurveForm::kStreamed);
        }
        input.stopTime = kDuration;
        genericClip = CompileClipCurves(input, allocator, genericIndex);
        genericSampling = CreateClipSamplingState(*genericClip, allocator);
        genericValues = CreateClipValues(7 * nodeCount, allocator);
    }

    float HumanValue(int curve) const { return humanValues->values[humanIndex[static_cast<std::size_t>(curve)]]; }

    void SampleHumanPose(float time)
    {
        SampleClipCurves(*humanClip, time, *humanSampling, *humanValues);
        pose.m_RootX.t = {HumanValue(0), HumanValue(1), HumanValue(2), 0.0f};
        pose.m_RootX.q = QuatNormalize({HumanValue(3), HumanValue(4), HumanValue(5), HumanValue(6)});
        for (int goal = 0; goal < kHumanGoalCount; ++goal)
        {
            const int at = kGoalCurves + 7 * goal;
            pose.m_GoalArray[goal].m_X.t = {HumanValue(at), HumanValue(at + 1), HumanValue(at + 2), 0.0f};
            pose.m_GoalArray[goal].m_X.q =
                QuatNormalize({HumanValue(at + 3), HumanValue(at + 4), HumanValue(at + 5), HumanValue(at + 6)});
        }
        for (int m = 0; m < kHumanDoFCount; ++m)
            pose.m_DoFArray[m] = HumanValue(kMuscleCurves + m);
        for (int m = 0; m < kHandDoFCount; ++m)
        {
            pose.m_LeftHandPose.m_DoFArray[m] = HumanValue(kFingerCurves + m);
            pose.m_RightHandPose.m_DoFArray[m] = HumanValue(kFingerCurves + kHandDoFCount + m);
        }
    }

    void WriteBack()
    {
        LocalToGlobalPose(*skeleton, *local, *global);
        for (std::uint32_t n = 0; n < nodeCount; ++n)
            written[n] = global->m_X[n];
    }

    void HumanoidFrame(float time)
    {
        SampleHumanPose(time);
        RetargetHumanPoseToSkeleton(human, pose, nullptr, xform(), work, *local, *global);
        work.m_GoalArray[0].m_WeightT = work.m_GoalArray[1].m_WeightT = 1.0f;
        SolveHumanIK(human, work, *local, *global, *scratch);
        ApplyHumanTwist(human, *local, *scratch);
        WriteBack();
    }

    void GenericFrame(float time)
    {
        SampleClipCurves(*genericClip, time, *genericSampling, *genericValues);
        const float* v = genericValues->values;
        for (std::uint32_t n = 0; n < nodeCount; ++n)
        {
            const std::uint32_t* at = &genericIndex[7 * n];
            xform& x = local->m_X[n];
            x.t = {v[at[0]], v[at[1]], v[at[2]], 0.0f};
            x.q = QuatNormalize({v[at[3]], v[at[4]], v[at[5]], v[at[6]]});
        }
        WriteBack();
    }
};

float FrameTime(int frame)
{
    return kDuration * static_cast<float>(frame) / kFramesPerIteration;
}

World& TheWorld()
{
    static World world;
    return world;
}

void BM_HumanoidFrame(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state)
    {
        for (int frame = 0; frame < kFramesPerIteration; ++frame)
            world.HumanoidFrame(FrameTime(frame));
        benchmark::DoNotOptimize(world.written.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HumanoidFrame)->Unit(benchmark::kMillisecond);

void BM_GenericClipFrame(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state)
    {
        for (int frame = 0; frame < kFramesPerIteration; ++frame)
            world.GenericFrame(FrameTime(frame));
        benchmark::DoNotOptimize(world.written.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GenericClipFrame)->Unit(benchmark::kMillisecond);

float Distance(const float4& a, const float4& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// At a key time the generic clip gives the retargeted local pose back.
bool GenericMatchesRetargeting(World& world)
{
    const int key = 7;
    world.GenericFrame(KeyTime(key));
    for (std::uint32_t n = 0; n < world.nodeCount; ++n)
    {
        const xform& expected = world.bakedLocals[static_cast<std::size_t>(key)][n];
        const float4 q = world.local->m_X[n].q;
        const float dot = q.x * expected.q.x + q.y * expected.q.y + q.z * expected.q.z + q.w * expected.q.w;
        if (!(std::fabs(dot) > 1.0f - 1e-5f) || !(Distance(world.local->m_X[n].t, expected.t) < 1e-4f))
            return false;
    }
    return true;
}

// Every frame's feet end within a centimetre of their goals.
bool FeetOnGoals(World& world)
{
    float worst = 0.0f;
    for (int frame = 0; frame < kFramesPerIteration; frame += 37)
    {
        world.HumanoidFrame(FrameTime(frame));
        for (int side = 0; side < 2; ++side)
        {
            const std::uint32_t foot =
                static_cast<std::uint32_t>(world.human.m_HumanBoneIndex[side == 0 ? kLeftFoot : kRightFoot]);
            worst = std::fmax(worst, Distance(world.written[foot].t, world.footGoals[side]));
        }
    }
    std::printf("worst foot distance from its goal: %.5f m\n", static_cast<double>(worst));
    return worst < 0.01f;
}
} // namespace

int main(int argc, char** argv)
{
    // The engine's start-up: the allocators exist.
    AllocatorRegistryInstance().EnsureThreadTempAllocator();
    RatioReporter reporter(RatioTime::Real);
    RatioRunOptions runOptions;
    runOptions.repetitions = 5;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, runOptions))
        return 1;
    const double ratio = reporter.Ratio("BM_HumanoidFrame", "BM_GenericClipFrame");
    if (ratio > 0.0)
    {
        World& world = TheWorld();
        std::printf("skeleton nodes: %u\n", world.nodeCount);
        reporter.CheckResult("the generic clip gives the retargeted pose at a key", GenericMatchesRetargeting(world));
        reporter.CheckResult("the humanoid feet stand on their goals", FeetOnGoals(world));
    }
    reporter.CheckAtMost("ratio_vs_generic_clip", ratio, 2.0);
    return reporter.ExitCode();
}
