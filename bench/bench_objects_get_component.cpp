// Component queries and message delivery on a game object with 8 components, against a scan
// of the same components with dynamic_cast. The query looks for the class of the last
// component; the message has one handler, the last component, and the baseline finds it by a
// dynamic_cast to a handler interface. Each ratio is the baseline's time divided by the
// subject's: above 1 the game object is faster (target: at least 5 each). Both sides check
// what they found (the receiver) and, after their runs, that the receiver got one message per
// iteration.
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectClassRegistration.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
EngineMessageId s_BenchMessage("OnBenchPing", 0, nullptr);

// What the baseline asks each component for.
class BenchMessageHandler
{
public:
    virtual void OnBenchPing(MessageData& data) = 0;

protected:
    ~BenchMessageHandler() = default;
};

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

class BenchReceiver final : public Velta::Component, public BenchMessageHandler
{
public:
    static TypeRecord s_TypeRecord;
    BenchReceiver(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void OnBenchPing(MessageData& data) override { m_Received += data.GetData<std::int32_t>(); }

    static void Handle(Object* receiver, std::int32_t, MessageData& data)
    {
        static_cast<BenchReceiver*>(receiver)->OnBenchPing(data);
    }
    static void InitializeClass()
    {
        GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, s_BenchMessage, &Handle, nullptr);
    }

    std::int64_t m_Received = 0;

protected:
    ~BenchReceiver() override = default;
};
TypeRecord BenchReceiver::s_TypeRecord;

template <class T>
void Register(const char* name, std::int32_t id, ClassHookFunction initialize = nullptr)
{
    ClassRegistrationDescriptor descriptor = DescribeClass(
        T::s_TypeRecord, &Velta::Component::s_TypeRecord, &ProduceInstanceOf<T>, name, id);
    descriptor.initializeClass = initialize;
    GetTypeRegistry()->Register(descriptor);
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
    BenchReceiver* receiver = nullptr;

    Scene()
    {
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterGameObjectClasses();
        Register<BenchComponent<0>>("BenchComponent0", 90300);
        Register<BenchComponent<1>>("BenchComponent1", 90301);
        Register<BenchComponent<2>>("BenchComponent2", 90302);
        Register<BenchComponent<3>>("BenchComponent3", 90303);
        Register<BenchComponent<4>>("BenchComponent4", 90304);
        Register<BenchComponent<5>>("BenchComponent5", 90305);
        Register<BenchComponent<6>>("BenchComponent6", 90306);
        Register<BenchReceiver>("BenchReceiver", 90307, &BenchReceiver::InitializeClass);
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
        GetTypeRegistry()->InitializeAllClasses();
        GetMessageHandlerRegistry().BuildHandledBits();

        gameObject = static_cast<GameObject*>(
            ProduceObject(GameObject::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->ResetToDefaults();
        gameObject->Activate();
        AddNew<BenchComponent<0>>(*gameObject);
        AddNew<BenchComponent<1>>(*gameObject);
        AddNew<BenchComponent<2>>(*gameObject);
        AddNew<BenchComponent<3>>(*gameObject);
        AddNew<BenchComponent<4>>(*gameObject);
        AddNew<BenchComponent<5>>(*gameObject);
        AddNew<BenchComponent<6>>(*gameObject);
        receiver = AddNew<BenchReceiver>(*gameObject);
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

// The receiver got the message once per iteration.
void CheckDelivered(benchmark::State& state, std::int64_t before)
{
    if (GetScene().receiver->m_Received - before != static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("the receiver did not get every message");
}

void BM_GetComponent(benchmark::State& state)
{
    GameObject& gameObject = *GetScene().gameObject;
    BenchReceiver* const expected = GetScene().receiver;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&gameObject);
        BenchReceiver* found = gameObject.QueryComponent<BenchReceiver>();
        if (found != expected)
            state.SkipWithError("found another component");
        benchmark::DoNotOptimize(found);
    }
}

void BM_GetComponentDynamicCast(benchmark::State& state)
{
    GameObject& gameObject = *GetScene().gameObject;
    BenchReceiver* const expected = GetScene().receiver;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&gameObject);
        BenchReceiver* found = nullptr;
        for (std::size_t i = 0; i < gameObject.GetComponentCount() && found == nullptr; ++i)
            found = dynamic_cast<BenchReceiver*>(&gameObject.GetComponentAt(i));
        if (found != expected)
            state.SkipWithError("found another component");
        benchmark::DoNotOptimize(found);
    }
}

void BM_SendMessage(benchmark::State& state)
{
    GameObject& gameObject = *GetScene().gameObject;
    MessageData data;
    data.SetData<std::int32_t>(1, nullptr);
    const std::int64_t before = GetScene().receiver->m_Received;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&gameObject);
        gameObject.SendMessageToComponents(s_BenchMessage, data);
    }
    CheckDelivered(state, before);
}

void BM_SendMessageDynamicCast(benchmark::State& state)
{
    GameObject& gameObject = *GetScene().gameObject;
    MessageData data;
    data.SetData<std::int32_t>(1, nullptr);
    const std::int64_t before = GetScene().receiver->m_Received;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&gameObject);
        for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
            if (auto* handler = dynamic_cast<BenchMessageHandler*>(&gameObject.GetComponentAt(i)))
                handler->OnBenchPing(data);
    }
    CheckDelivered(state, before);
}

BENCHMARK(BM_GetComponent);
BENCHMARK(BM_GetComponentDynamicCast);
BENCHMARK(BM_SendMessage);
BENCHMARK(BM_SendMessageDynamicCast);

void PrintRatio(RatioReporter& reporter, const char* what, const char* subject,
                const char* baseline)
{
    const std::string figure =
        std::string(what) + ": ratio_vs_dynamic_cast (dynamic_cast scan time / game object time)";
    reporter.CheckAtLeast(figure.c_str(), reporter.Ratio(baseline, subject), 5.0);
}

} // namespace

int main(int argc, char** argv)
{
    GetScene();
    // One thread does all the work: its processor time, which other programs on a busy machine
    // do not inflate.
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    PrintRatio(reporter, "GetComponent", "BM_GetComponent", "BM_GetComponentDynamicCast");
    PrintRatio(reporter, "message to one handler", "BM_SendMessage", "BM_SendMessageDynamicCast");
    return reporter.ExitCode();
}
