// The script side's GetComponent<T>() against the engine's own QueryComponent on a game object
// with 8 components, asking for the class of the last one. T is a script class of the engine
// API (VeltaEngine.BenchTarget below, a component class), so the script side goes through its
// internal call, the class-to-type lookup, the component scan and the wrapper of what it found.
// Each side checks that it found the last component. The ratio is the script side's median time
// divided by the engine's (target: at most 2), by CPU time.
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "ScriptApi/ScriptApiRegistration.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScriptedEngineStart.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
template <int kIndex>
class BenchComponent : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;
    BenchComponent(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

protected:
    ~BenchComponent() override = default;
};
template <int kIndex>
TypeRecord BenchComponent<kIndex>::s_TypeRecord;

using BenchTarget = BenchComponent<7>;
} // namespace

namespace VeltaEngine
{
// The script class of the component asked for, found by its engine class's name.
class BenchTarget : public Component
{
    QUENIX_CLASS(BenchTarget, Component);
};

const Quenix::ClassInfo& BenchTarget::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<BenchTarget>("VeltaEngine", "BenchTarget");
    return info;
}
} // namespace VeltaEngine

namespace
{
template <class T>
void Register(const char* name, std::int32_t id)
{
    GetTypeRegistry()->Register(DescribeClass(T::s_TypeRecord, &Velta::Component::s_TypeRecord,
                                              &ProduceInstanceOf<T>, name, id));
}

template <class T>
T* AddNew(GameObject& gameObject)
{
    T* component =
        static_cast<T*>(ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentPair(*component);
    return component;
}

struct Scene
{
    GameObject* gameObject = nullptr;
    BenchTarget* target = nullptr;
    Quenix::Ref<VeltaEngine::GameObject> wrapper;
    Quenix::Object* targetWrapper = nullptr;
    bool ready = false;

    Scene()
    {
        ScriptedEngineStart start;
        start.registerEngineClasses = [] {
            Register<BenchComponent<1>>("BenchComponent1", 90401);
            Register<BenchComponent<2>>("BenchComponent2", 90402);
            Register<BenchComponent<3>>("BenchComponent3", 90403);
            Register<BenchComponent<4>>("BenchComponent4", 90404);
            Register<BenchComponent<5>>("BenchComponent5", 90405);
            Register<BenchComponent<6>>("BenchComponent6", 90406);
            Register<BenchTarget>("BenchTarget", 90407);
        };
        start.registerScriptImages = [] {
            Quenix::RegisterImage("VeltaEngine.dll").AddClass(VeltaEngine::BenchTarget::StaticClass());
        };
        if (StartScriptedEngine(start) == nullptr)
            return;

        // The transform first, then six more, then the one asked for: 8 components.
        gameObject = CreateGameObjectNamed("Bench");
        AddNew<BenchComponent<1>>(*gameObject);
        AddNew<BenchComponent<2>>(*gameObject);
        AddNew<BenchComponent<3>>(*gameObject);
        AddNew<BenchComponent<4>>(*gameObject);
        AddNew<BenchComponent<5>>(*gameObject);
        AddNew<BenchComponent<6>>(*gameObject);
        target = AddNew<BenchTarget>(*gameObject);
        wrapper = Quenix::Ref<VeltaEngine::GameObject>(
            static_cast<VeltaEngine::GameObject*>(GetOrCreateManagedWrapper(gameObject)));
        targetWrapper = GetOrCreateManagedWrapper(target);
        ready = gameObject->GetComponentCount() == 8 && wrapper.Get() != nullptr &&
                targetWrapper != nullptr;
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_ScriptGetComponent(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("the scene could not be set up");
        return;
    }
    VeltaEngine::GameObject* gameObject = scene.wrapper.Get();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(gameObject);
        Quenix::Ref<VeltaEngine::BenchTarget> found =
            gameObject->GetComponent<VeltaEngine::BenchTarget>();
        if (found.Get() != scene.targetWrapper)
            state.SkipWithError("the script side found another component");
        benchmark::DoNotOptimize(found.Get());
    }
}

void BM_NativeQueryComponent(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("the scene could not be set up");
        return;
    }
    GameObject* gameObject = scene.gameObject;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(gameObject);
        BenchTarget* found = gameObject->QueryComponent<BenchTarget>();
        if (found != scene.target)
            state.SkipWithError("the engine found another component");
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(BM_ScriptGetComponent);
BENCHMARK(BM_NativeQueryComponent);
} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter, {.interleave = true, .repetitions = 5}))
        return 1;
    reporter.CheckAtMost("GetComponent<T>() / QueryComponent",
                         reporter.Ratio("BM_ScriptGetComponent", "BM_NativeQueryComponent"), 2.0);
    return reporter.ExitCode();
}
