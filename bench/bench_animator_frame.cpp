// One frame of 100 Animators on 30-bone hierarchies, each playing one looping clip through a
// one-state controller (state machine, clip playable, sampling of the compiled clip and the
// write-back), against 100 legacy Animation components playing a legacy clip of the same curves
// on hierarchies of their own: "ratio_vs_legacy_animation" (animator time / legacy time; target
// at most 2). The bones of both sides must end at the same positions.

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/GenericClipCompiler.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Director/DirectorManager.h"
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
constexpr float kFrameStep = 1.0f / 64; // exact in binary: both sides reach the same times

std::string BonePath(int bone)
{
    std::string path;
    for (int b = bone; b > 0; b = (b - 1) / 2)
        path = "b" + std::to_string(b) + (path.empty() ? "" : "/" + path);
    return path;
}

// A position and an Euler rotation curve per bone; the root bone (empty path) is left alone.
AnimationClip* MakeClip(const char* name, bool legacy)
{
    auto* clip = static_cast<AnimationClip*>(
        ProduceObject(AnimationClip::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
    clip->SetName(name);
    clip->SetLegacy(legacy);
    clip->SetWrapMode(kWrapModeRepeat);
    for (int bone = 1; bone < kBoneCount; ++bone)
    {
        std::vector<KeyframeVec3> positions, eulers;
        for (int k = 0; k < kKeyCount; ++k)
        {
            const float t = kClipLength * k / (kKeyCount - 1);
            const float a = 0.3f * bone + 2.1f * t;
            const Vector3f slope(2.1f * std::cos(a), -2.1f * std::sin(a), 0.0f);
            positions.push_back({t, Vector3f(std::sin(a), std::cos(a), 0.1f * bone), slope, slope});
            eulers.push_back({t, Vector3f(0, 40.0f * std::sin(a), 0), {}, {}});
        }
        Vector3Curve position;
        position.curve.AssignKeys(positions.data(), positions.data() + positions.size());
        position.path = BonePath(bone).c_str();
        clip->GetPositionCurves().push_back(std::move(position));
        Vector3Curve euler;
        euler.curve.AssignKeys(eulers.data(), eulers.data() + eulers.size());
        euler.curve.SetRotationOrder(4);
        euler.path = BonePath(bone).c_str();
        clip->GetEulerCurves().push_back(std::move(euler));
    }
    clip->ClipWasModified();
    if (!legacy)
        CompileGenericClip(*clip, true);
    return clip;
}

struct Rig
{
    GameObject* root = nullptr;
    std::vector<Transform*> bones;
};

Rig MakeRig(const char* component)
{
    Rig rig;
    rig.root = CreateGameObjectWithHideFlags("b0", false, 0, "Transform", component, nullptr);
    rig.root->Activate();
    rig.bones.push_back(static_cast<Transform*>(rig.root->QueryTransform()));
    for (int bone = 1; bone < kBoneCount; ++bone)
    {
        GameObject* child = CreateGameObjectWithHideFlags(("b" + std::to_string(bone)).c_str(), false, 0,
                                                          "Transform", nullptr, nullptr);
        child->Activate();
        auto* transform = static_cast<Transform*>(child->QueryTransform());
        transform->SetParent(rig.bones[std::size_t((bone - 1) / 2)], Transform::kLocalValuesStay);
        rig.bones.push_back(transform);
    }
    return rig;
}

struct World
{
    AnimationClip* legacyClip = nullptr;
    AnimationClip* animatorClip = nullptr;
    AnimatorController* controller = nullptr;
    std::vector<Rig> animators;
    std::vector<Rig> legacy;
    double legacyTime = 0;
    double animatorTime = 0;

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
        legacyClip = MakeClip("legacy", true);
        animatorClip = MakeClip("animator", false);
        controller = static_cast<AnimatorController*>(
            ProduceObject(AnimatorController::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        AnimatorControllerDescription description;
        AnimatorLayerDescription layer;
        AnimatorStateDescription state;
        state.name = "Play";
        state.clip = 0;
        layer.states = {state};
        description.layers = {layer};
        description.clips = {animatorClip->GetInstanceID()};
        BuildAnimatorController(*controller, description);
        GetDirectorManager().SetEvaluateJobsOnMainThread(true);
        for (int i = 0; i < kComponentCount; ++i)
        {
            animators.push_back(MakeRig("Animator"));
            animators.back().root->QueryComponent<Animator>()->SetRuntimeAnimatorController(controller);
            legacy.push_back(MakeRig("Animation"));
            Animation& animation = *legacy.back().root->QueryComponent<Animation>();
            animation.GetClips().push_back(PPtr<AnimationClip>(legacyClip));
            animation.BuildAnimationStates();
            animation.GetState("legacy")->SetEnabled(true);
            animation.GetState("legacy")->SetWeight(1.0f);
        }
        GetDirectorManager().ProcessGraphOperations();
    }
};

World& GetWorld()
{
    static World world;
    return world;
}

void AnimatorFrame(World& world)
{
    DirectorManager& manager = GetDirectorManager();
    world.animatorTime += kFrameStep;
    manager.UpdateFrameTime(kFrameStep, kFrameStep);
    manager.RunUpdatePhase(2);
    manager.RunUpdatePhase(5);
}

void BM_Animators(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
    {
        AnimatorFrame(world);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Animators)->Unit(benchmark::kMicrosecond);

void BM_LegacyAnimation(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
    {
        world.legacyTime += kFrameStep;
        for (Rig& rig : world.legacy)
            rig.root->QueryComponent<Animation>()->UpdateAnimation(world.legacyTime);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LegacyAnimation)->Unit(benchmark::kMicrosecond);

bool SamePositions(World& world)
{
    for (std::size_t r = 0; r < world.animators.size(); ++r)
        for (int bone = 1; bone < kBoneCount; ++bone)
        {
            const Vector3f d = world.animators[r].bones[std::size_t(bone)]->LocalPosition() -
                               world.legacy[r].bones[std::size_t(bone)]->LocalPosition();
            if (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) > 1e-3f)
                return false;
        }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // The engine's start-up: the allocators exist.
    AllocatorRegistryInstance().EnsureThreadTempAllocator();
    RatioReporter reporter(RatioTime::Cpu);
    RatioRunOptions runOptions;
    runOptions.repetitions = 7;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, runOptions))
        return 1;
    World& world = GetWorld();
    // Bring the legacy side to the animators' state time (the first step starts the state
    // machine without advancing it) and compare the positions both wrote.
    AnimatorFrame(world);
    const Animator& first = *world.animators.front().root->QueryComponent<Animator>();
    AnimatorStateInfo info;
    first.GetCurrentAnimatorStateInfo(0, info);
    for (Rig& rig : world.legacy)
        rig.root->QueryComponent<Animation>()->UpdateAnimation(info.normalizedTime * kClipLength);
    reporter.CheckResult("animators write the positions of the legacy components", SamePositions(world));
    reporter.CheckAtMost("ratio_vs_legacy_animation", reporter.Ratio("BM_Animators", "BM_LegacyAnimation"), 2.0);
    return reporter.ExitCode();
}
