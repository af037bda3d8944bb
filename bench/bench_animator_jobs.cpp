// One frame of 100 Animators on 30-bone hierarchies through the Director manager, each with a
// two-layer controller (a 1D blend tree of three clips on "Speed" with transitions on it, and
// an additive layer of one clip), with the job system against the same work with every job on
// the main thread: "speedup_vs_one_thread" (one-thread time / job time; target at least 0.6 x
// the worker count). After the runs both sides pose their animators at one state time; their
// bones must hold the same bits.

#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/GenericClipCompiler.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Director/DirectorManager.h"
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
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kAnimatorCount = 100;
constexpr int kBoneCount = 30;
constexpr int kKeyCount = 8;
constexpr float kFrameStep = 1.0f / 64;

std::string BonePath(int bone)
{
    std::string path;
    for (int b = bone; b > 0; b = (b - 1) / 2)
        path = "b" + std::to_string(b) + (path.empty() ? "" : "/" + path);
    return path;
}

AnimationClip* MakeClip(float phase)
{
    auto* clip = static_cast<AnimationClip*>(
        ProduceObject(AnimationClip::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
    for (int bone = 1; bone < kBoneCount; ++bone)
    {
        std::vector<KeyframeVec3> positions, eulers;
        for (int k = 0; k < kKeyCount; ++k)
        {
            const float t = float(k) / (kKeyCount - 1);
            const float a = phase + 0.3f * bone + 2.1f * t;
            positions.push_back({t, Vector3f(std::sin(a), std::cos(a), 0.1f * bone), {}, {}});
            eulers.push_back({t, Vector3f(10.0f * std::cos(a), 40.0f * std::sin(a), 0), {}, {}});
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
    CompileGenericClip(*clip, true);
    return clip;
}

AnimatorControllerDescription Description(const std::vector<AnimationClip*>& clips)
{
    AnimatorControllerDescription description;
    AnimatorParameterDescription speed;
    speed.name = "Speed";
    description.parameters = {speed};
    AnimatorLayerDescription base;
    AnimatorStateDescription idle, move;
    idle.name = "Idle";
    idle.clip = 0;
    move.name = "Move";
    BlendTreeDescription tree;
    tree.parameter = "Speed";
    for (int c = 0; c < 3; ++c)
    {
        BlendChildDescription child;
        child.clip = c;
        child.threshold = 0.5f * c;
        tree.children.push_back(child);
    }
    move.blendTrees = {tree};
    AnimatorTransitionDescription toMove, toIdle;
    toMove.destination = "Move";
    toMove.duration = 0.2f;
    toMove.conditions = {{kinetra::kConditionGreater, "Speed", 0.1f}};
    toIdle.destination = "Idle";
    toIdle.duration = 0.2f;
    toIdle.conditions = {{kinetra::kConditionLess, "Speed", 0.1f}};
    idle.transitions = {toMove};
    move.transitions = {toIdle};
    base.states = {idle, move};
    AnimatorLayerDescription extra;
    extra.name = "Extra";
    extra.defaultWeight = 0.5f;
    extra.blendingMode = kinetra::kLayerBlendingAdditive;
    AnimatorStateDescription sway;
    sway.name = "Sway";
    sway.clip = 3;
    extra.states = {sway};
    description.layers = {base, extra};
    for (AnimationClip* clip : clips)
        description.clips.push_back(clip->GetInstanceID());
    return description;
}

struct World
{
    std::vector<AnimationClip*> clips;
    AnimatorController* controller = nullptr;
    std::vector<GameObject*> roots;
    std::vector<std::vector<Transform*>> bones;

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
        for (int c = 0; c < 4; ++c)
            clips.push_back(MakeClip(0.7f * c));
        controller = static_cast<AnimatorController*>(
            ProduceObject(AnimatorController::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        BuildAnimatorController(*controller, Description(clips));
        for (int i = 0; i < kAnimatorCount; ++i)
        {
            GameObject* root = CreateGameObjectWithHideFlags("b0", false, 0, "Transform", "Animator", nullptr);
            root->Activate();
            std::vector<Transform*> rig = {static_cast<Transform*>(root->QueryTransform())};
            for (int bone = 1; bone < kBoneCount; ++bone)
            {
                GameObject* child = CreateGameObjectWithHideFlags(("b" + std::to_string(bone)).c_str(), false, 0,
                                                                  "Transform", nullptr, nullptr);
                child->Activate();
                auto* transform = static_cast<Transform*>(child->QueryTransform());
                transform->SetParent(rig[std::size_t((bone - 1) / 2)], Transform::kLocalValuesStay);
                rig.push_back(transform);
            }
            Animator* animator = root->QueryComponent<Animator>();
            animator->SetRuntimeAnimatorController(controller);
            animator->SetFloat(AnimatorNameHash("Speed"), 0.3f + 0.005f * i);
            roots.push_back(root);
            bones.push_back(std::move(rig));
        }
        GetDirectorManager().ProcessGraphOperations();
    }

    ~World()
    {
        for (GameObject* root : roots)
            DestroyGameObjectHierarchy(*root);
        GetDirectorManager().ProcessGraphOperations();
        DestroyDirectorManagerInstance();
        DeleteObjectAndFree(controller);
        for (AnimationClip* clip : clips)
            DeleteObjectAndFree(clip);
        GetMessageHandlerRegistry().Clear();
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
    }

    static void Frame(float delta)
    {
        DirectorManager& manager = GetDirectorManager();
        manager.UpdateFrameTime(delta, delta);
        manager.RunUpdatePhase(2);
        manager.RunUpdatePhase(5);
    }

    // Every animator's layers at one state time, one frame without advancing, then the bones.
    std::vector<float> Snapshot()
    {
        for (GameObject* root : roots)
        {
            root->QueryComponent<Animator>()->Play(AnimatorNameHash("Move"), 0, 0.3f);
            root->QueryComponent<Animator>()->Play(AnimatorNameHash("Sway"), 1, 0.3f);
        }
        Frame(0.0f);
        std::vector<float> bits;
        for (const std::vector<Transform*>& rig : bones)
            for (const Transform* bone : rig)
            {
                const Vector3f p = bone->LocalPosition();
                const Quaternionf q = bone->LocalRotation();
                bits.insert(bits.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
            }
        return bits;
    }
};

std::vector<float> s_JobBits;
std::vector<float> s_OneThreadBits;
int s_WorkerCount = 0;

void RunFrames(benchmark::State& state, std::vector<float>& bits, bool onMainThread)
{
    World world;
    GetDirectorManager().SetEvaluateJobsOnMainThread(onMainThread);
    World::Frame(kFrameStep);
    if (GetDirectorManager().GetJobList(2).size() != kAnimatorCount)
        state.SkipWithError("the animators' graphs are not job-safe");
    for (auto _ : state)
        World::Frame(kFrameStep);
    bits = world.Snapshot();
}

void BM_AnimatorsInJobs(benchmark::State& state)
{
    CreateJobQueue("Velta Job System", "Worker Thread", -1);
    s_WorkerCount = JobQueueThreadCount();
    RunFrames(state, s_JobBits, false);
    DestroyJobQueue();
}
BENCHMARK(BM_AnimatorsInJobs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnimatorsOnOneThread(benchmark::State& state)
{
    RunFrames(state, s_OneThreadBits, true);
}
BENCHMARK(BM_AnimatorsOnOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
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
    const double speedup = reporter.Ratio("BM_AnimatorsOnOneThread", "BM_AnimatorsInJobs");
    if (speedup > 0.0)
    {
        const bool same = !s_JobBits.empty() && s_JobBits.size() == s_OneThreadBits.size() &&
                          std::memcmp(s_JobBits.data(), s_OneThreadBits.data(), s_JobBits.size() * sizeof(float)) == 0;
        reporter.CheckResult("jobs and one thread give the same bones", same);
        std::printf("workers: %d\n", s_WorkerCount);
    }
    reporter.CheckAtLeast("speedup_vs_one_thread", speedup, 0.6 * s_WorkerCount);
    return reporter.ExitCode();
}
