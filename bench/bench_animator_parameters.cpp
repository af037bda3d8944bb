// Setting a float parameter by id on 100 Animators (the status checks of the component and its
// controller playable included), against storing the same values straight into their
// controller playables' parameter arrays at indices found beforehand:
// "ratio_vs_array_store" (animator time / store time; target at most 3). Both sides must leave
// the same values.

#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/GenericClipCompiler.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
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

#include <vector>

namespace
{
constexpr int kAnimatorCount = 100;
const char* const kParameters[] = {"Speed", "Direction", "Lean", "Height"};

struct World
{
    std::vector<Animator*> animators;
    std::vector<float*> arrays;
    std::uint32_t id = 0;
    std::uint32_t index = 0;
    float value = 0.0f;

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
        id = AnimatorNameHash("Lean");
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
            arrays.push_back(animator->GetControllerPlayable()->GetParameterValues()->m_FloatValues.Get());
        }
        const std::vector<AnimatorParameterInfo> parameters = animators.front()->GetParameters();
        for (std::uint32_t p = 0; p < parameters.size(); ++p)
            if (parameters[p].nameHash == id)
                index = p;
    }
};

World& GetWorld()
{
    static World world;
    return world;
}

void BM_AnimatorSetFloat(benchmark::State& state)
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
BENCHMARK(BM_AnimatorSetFloat)->Unit(benchmark::kNanosecond);

void BM_ArrayStore(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
    {
        world.value += 1.0f;
        for (float* values : world.arrays)
            values[world.index] = world.value;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ArrayStore)->Unit(benchmark::kNanosecond);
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
    bool same = true;
    for (std::size_t a = 0; a < world.animators.size(); ++a)
    {
        Animator* animator = world.animators[a];
        animator->SetFloat(world.id, 42.0f);
        const float viaArray = world.arrays[a][world.index];
        float viaAnimator = 0.0f;
        animator->GetFloat(world.id, viaAnimator);
        same = same && viaArray == 42.0f && viaAnimator == 42.0f;
    }
    reporter.CheckResult("the setter stores into the parameter array", same);
    reporter.CheckAtMost("ratio_vs_array_store", reporter.Ratio("BM_AnimatorSetFloat", "BM_ArrayStore"), 3.0);
    return reporter.ExitCode();
}
