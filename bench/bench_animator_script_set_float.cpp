// Script code setting a float parameter by name on 100 Animators (the script Animator's
// SetFloat: its internal call, the name's UTF-8 hash and the controller playable's setter)
// against setting the same parameter by id on the same Animators from engine code:
// "ratio_vs_by_id" (by-name time / by-id time, CPU time; target at most 2). Both sides must
// leave the value they set.
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/GenericClipCompiler.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "ScriptApi/VeltaEngine/Animator.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScriptedEngineStart.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

using namespace Quenix::Literals;

namespace
{
constexpr int kAnimatorCount = 100;
const char* const kParameters[] = {"Speed", "Direction", "Lean", "Height"};

AnimatorController* MakeController()
{
    auto* clip = static_cast<AnimationClip*>(
        ProduceObject(AnimationClip::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
    Vector3Curve position;
    const KeyframeVec3 keys[] = {{0, Vector3f(0, 0, 0), {}, {}}, {1, Vector3f(0, 1, 0), {}, {}}};
    position.curve.AssignKeys(keys, keys + 2);
    position.path = "child";
    clip->GetPositionCurves().push_back(position);
    CompileGenericClip(*clip, true);
    auto* controller = static_cast<AnimatorController*>(
        ProduceObject(AnimatorController::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
    AnimatorControllerDescription description;
    for (const char* name : kParameters)
    {
        AnimatorParameterDescription parameter;
        parameter.name = name;
        description.parameters.push_back(parameter);
    }
    AnimatorLayerDescription layer;
    AnimatorStateDescription state;
    state.name = "Play";
    state.clip = 0;
    layer.states = {state};
    description.layers = {layer};
    description.clips = {clip->GetInstanceID()};
    BuildAnimatorController(*controller, description);
    return controller;
}

struct World
{
    std::vector<Animator*> animators;
    std::vector<Quenix::Ref<VeltaEngine::Animator>> scripts;
    std::uint32_t id = AnimatorNameHash("Lean");
    float value = 0.0f;
    bool started = false;

    World()
    {
        ScriptedEngineStart start;
        start.registerEngineClasses = [] { RegisterAnimationClasses(); };
        if (StartScriptedEngine(start) == nullptr)
            return;
        AnimatorController* controller = MakeController();
        for (int i = 0; i < kAnimatorCount; ++i)
        {
            GameObject* root = CreateGameObjectWithHideFlags("root", false, 0, "Transform", "Animator", nullptr);
            root->Activate();
            GameObject* child = CreateGameObjectWithHideFlags("child", false, 0, "Transform", nullptr, nullptr);
            child->Activate();
            static_cast<Transform*>(child->QueryTransform())
                ->SetParent(static_cast<Transform*>(root->QueryTransform()), Transform::kLocalValuesStay);
            Animator* animator = root->QueryComponent<Animator>();
            animator->SetRuntimeAnimatorController(controller);
            animators.push_back(animator);
            scripts.emplace_back(static_cast<VeltaEngine::Animator*>(GetOrCreateManagedWrapper(animator)));
        }
        started = scripts.back().Get() != nullptr;
    }
};

World& GetWorld()
{
    static World world;
    return world;
}

void BM_ScriptSetFloatByName(benchmark::State& state)
{
    World& world = GetWorld();
    const Quenix::String name = "Lean"_qs;
    for (auto _ : state)
    {
        world.value += 1.0f;
        for (const Quenix::Ref<VeltaEngine::Animator>& animator : world.scripts)
            animator->SetFloat(name, world.value);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScriptSetFloatByName)->Unit(benchmark::kNanosecond);

void BM_SetFloatById(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
    {
        world.value += 1.0f;
        for (Animator* animator : world.animators)
            animator->SetFloat(world.id, world.value);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetFloatById)->Unit(benchmark::kNanosecond);

bool BothSidesStore(World& world)
{
    bool same = true;
    for (std::size_t a = 0; a < world.animators.size(); ++a)
    {
        world.scripts[a]->SetFloat("Lean"_qs, 7.0f);
        float viaName = 0.0f;
        world.animators[a]->GetFloat(world.id, viaName);
        world.animators[a]->SetFloat(world.id, 9.0f);
        same = same && viaName == 7.0f && world.scripts[a]->GetFloat("Lean"_qs) == 9.0f;
    }
    return same;
}
} // namespace

int main(int argc, char** argv)
{
    if (!GetWorld().started)
    {
        std::fprintf(stderr, "the script runtime or the animators did not start\n");
        return 1;
    }
    RatioReporter reporter(RatioTime::Cpu);
    RatioRunOptions runOptions;
    runOptions.repetitions = 7;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, runOptions))
        return 1;
    reporter.CheckResult("the setters by name and by id store the same parameter", BothSidesStore(GetWorld()));
    reporter.CheckAtMost("ratio_vs_by_id", reporter.Ratio("BM_ScriptSetFloatByName", "BM_SetFloatById"), 2.0);
    return reporter.ExitCode();
}
