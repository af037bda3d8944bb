// One frame of 100 legacy Animation components on 30-bone hierarchies, each cross-fading two
// looping clips (a position and a rotation curve per bone in each), against the same values
// sampled by the scalar curve loop and written with the notifying transform setters:
// "ratio_vs_curve_loop" (component time / loop time; target at most 1.5). Both sides animate
// hierarchies of their own; their bones must end with the same values.

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int kComponentCount = 100;
constexpr int kBoneCount = 30;
constexpr int kKeyCount = 8;
constexpr float kClipLength = 1.0f;
constexpr float kFrameStep = 1.0f / 60;

Quaternionf Turn(float angle, int axis)
{
    const float s = std::sin(angle / 2);
    return Quaternionf(axis == 0 ? s : 0, axis == 1 ? s : 0, axis == 2 ? s : 0, std::cos(angle / 2));
}

std::string BonePath(int bone)
{
    std::string path;
    for (int b = bone; b > 0; b = (b - 1) / 2)
        path = "b" + std::to_string(b) + (path.empty() ? "" : "/" + path);
    return path;
}

AnimationClip* MakeClip(const char* name, float phase)
{
    auto* clip = static_cast<AnimationClip*>(
        ProduceObject(AnimationClip::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
    clip->SetName(name);
    clip->SetLegacy(true);
    clip->SetWrapMode(kWrapModeRepeat);
    for (int bone = 0; bone < kBoneCount; ++bone)
    {
        std::vector<KeyframeVec3> positions;
        std::vector<KeyframeQuat> rotations;
        for (int k = 0; k < kKeyCount; ++k)
        {
            const float t = kClipLength * k / (kKeyCount - 1);
            const float a = phase + 0.3f * bone + 2.1f * t;
            positions.push_back({t, Vector3f(std::sin(a), std::cos(a), 0.1f * bone), {}, {}});
            rotations.push_back({t, Turn(a, bone % 3), {}, {}});
        }
        Vector3Curve position;
        position.curve.AssignKeys(positions.data(), positions.data() + positions.size());
        position.path = BonePath(bone).c_str();
        clip->GetPositionCurves().push_back(std::move(position));
        QuaternionCurve rotation;
        rotation.curve.AssignKeys(rotations.data(), rotations.data() + rotations.size());
        rotation.path = BonePath(bone).c_str();
        clip->GetRotationCurves().push_back(std::move(rotation));
    }
    clip->ClipWasModified();
    return clip;
}

struct Rig
{
    GameObject* root = nullptr;
    std::vector<Transform*> bones;
};

Rig MakeRig(bool withAnimation)
{
    Rig rig;
    rig.root = CreateGameObjectWithHideFlags("b0", false, 0, "Transform",
                                             withAnimation ? "Animation" : nullptr, nullptr);
    rig.root->Activate();
    rig.bones.push_back(static_cast<Transform*>(rig.root->QueryTransform()));
    for (int bone = 1; bone < kBoneCount; ++bone)
    {
        GameObject* child = CreateGameObjectWithHideFlags(("b" + std::to_string(bone)).c_str(),
                                                          false, 0, "Transform", nullptr, nullptr);
        child->Activate();
        auto* transform = static_cast<Transform*>(child->QueryTransform());
        transform->SetParent(rig.bones[std::size_t((bone - 1) / 2)], Transform::kLocalValuesStay);
        rig.bones.push_back(transform);
    }
    return rig;
}

struct World
{
    AnimationClip* a = nullptr;
    AnimationClip* b = nullptr;
    std::vector<Rig> animated;
    std::vector<Rig> baseline;
    double engineTime = 0;
    double loopTime = 0;

    World()
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterAnimationClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
        GetTypeRegistry()->InitializeAllClasses();
        GetMessageHandlerRegistry().BuildHandledBits();
        a = MakeClip("a", 0.0f);
        b = MakeClip("b", 1.3f);
        for (int i = 0; i < kComponentCount; ++i)
        {
            animated.push_back(MakeRig(true));
            baseline.push_back(MakeRig(false));
            Animation& animation = *animated.back().root->QueryComponent<Animation>();
            animation.GetClips().push_back(PPtr<AnimationClip>(a));
            animation.GetClips().push_back(PPtr<AnimationClip>(b));
            animation.BuildAnimationStates();
            // Mid-way through a cross-fade: both states play, the weights share the frame.
            AnimationState& from = *animation.GetState("a");
            AnimationState& to = *animation.GetState("b");
            from.SetEnabled(true);
            to.SetEnabled(true);
            from.SetWeight(0.6f);
            to.SetWeight(0.4f);
        }
    }
};

World& GetWorld()
{
    static World world;
    return world;
}

float WrappedTime(double t)
{
    return WrapTime(0, kClipLength, kWrapModeRepeat, float(t));
}

void LoopFrame(World& world, float time)
{
    const float wa = 0.6f;
    const float wb = 0.4f;
    for (Rig& rig : world.baseline)
    {
        for (int bone = 0; bone < kBoneCount; ++bone)
        {
            const std::size_t index = std::size_t(bone);
            const Vector3f pa = world.a->GetPositionCurves()[index].curve.EvaluateClamped(nullptr, time);
            const Vector3f pb = world.b->GetPositionCurves()[index].curve.EvaluateClamped(nullptr, time);
            const Quaternionf qa = world.a->GetRotationCurves()[index].curve.EvaluateClamped(nullptr, time);
            const Quaternionf qb = world.b->GetRotationCurves()[index].curve.EvaluateClamped(nullptr, time);
            const float sign = (qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w) < 0 ? -1 : 1;
            Quaternionf q(wa * qa.x + sign * wb * qb.x, wa * qa.y + sign * wb * qb.y,
                          wa * qa.z + sign * wb * qb.z, wa * qa.w + sign * wb * qb.w);
            const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            q = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
            rig.bones[index]->SetLocalPosition(pa * wa + pb * wb);
            rig.bones[index]->SetLocalRotation(q);
        }
    }
}

bool SameValues(World& world)
{
    for (std::size_t r = 0; r < world.animated.size(); ++r)
        for (int bone = 0; bone < kBoneCount; ++bone)
        {
            const Transform& x = *world.animated[r].bones[std::size_t(bone)];
            const Transform& y = *world.baseline[r].bones[std::size_t(bone)];
            const Vector3f d = x.LocalPosition() - y.LocalPosition();
            const Quaternionf p = x.LocalRotation();
            const Quaternionf q = y.LocalRotation();
            const float dot = std::fabs(p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w);
            if (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) > 1e-4f || dot < 1 - 1e-5f)
                return false;
        }
    return true;
}

void BM_AnimationComponents(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
    {
        world.engineTime += kFrameStep;
        for (Rig& rig : world.animated)
            rig.root->QueryComponent<Animation>()->UpdateAnimation(world.engineTime);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AnimationComponents)->Unit(benchmark::kMicrosecond);

void BM_CurveLoop(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
    {
        world.loopTime += kFrameStep;
        LoopFrame(world, WrappedTime(world.loopTime));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CurveLoop)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter(RatioTime::Cpu);
    RatioRunOptions runOptions;
    runOptions.repetitions = 7;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, runOptions))
        return 1;
    World& world = GetWorld();
    // Bring both sides to one time and compare what they wrote.
    const double t = world.engineTime + 0.37;
    for (Rig& rig : world.animated)
        rig.root->QueryComponent<Animation>()->UpdateAnimation(t);
    Animation& first = *world.animated.front().root->QueryComponent<Animation>();
    LoopFrame(world, first.GetState("a")->GetWrappedTime());
    reporter.CheckResult("components write the values of the curve loop", SameValues(world));
    reporter.CheckAtMost("ratio_vs_curve_loop",
                         reporter.Ratio("BM_AnimationComponents", "BM_CurveLoop"), 1.5);
    return reporter.ExitCode();
}
