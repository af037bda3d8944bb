// The player loop's frame against a flat array of the same calls, a script message post
// against a mutex-guarded vector of three standard strings, and the player loop's cost per
// frame with the engine's default slots over a scene of 1,000 game objects (batch mode, no
// rendering) against the 16.67 ms budget of a 60 fps frame. Every game object of the scene has
// a behaviour that moves and turns its transform in each update, as game code does, so the
// frame's cost grows with its scene. Reports "ratio_vs_flat_calls", "ratio_vs_std_vector" and
// "ratio_vs_60fps_frame_budget" (target: under 0.01). Checked: every frame ran every slot of
// the flat sequence, every message posted was delivered, and every behaviour ran once per
// frame and left its transform where its last update put it.

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopTimeSource.h"
#include "Runtime/Player/RunPlayerLoopFrame.h"
#include "Runtime/Player/ScriptMessageDispatcher.h"
#include "Runtime/Player/ScriptMessageQueue.h"
#include "Runtime/Player/TimeManager.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Wraps around in long runs; the checks compare modulo 2^32.
volatile unsigned s_Counter = 0;

template <int Slot>
void CountCall()
{
    s_Counter = s_Counter + Slot;
}

template <int... Slots>
constexpr std::array<PlayerLoopFunction, sizeof...(Slots)>
MakeFunctions(std::integer_sequence<int, Slots...>)
{
    return {&CountCall<Slots>...};
}

const auto kFunctions = MakeFunctions(std::make_integer_sequence<int, kPlayerLoopSlotCount>());

// One fixed step per frame, as at 50 fixed steps a second and 50 frames a second.
class OneFixedStepPerFrame : public PlayerLoopTimeSource
{
public:
    void StepFrameTime() override { m_Owed = true; }
    bool StepFixedTime() override { return std::exchange(m_Owed, false); }

private:
    bool m_Owed = false;
};

OneFixedStepPerFrame s_Time;

void StepTimeAndCount()
{
    s_Time.StepFrameTime();
    CountCall<0>();
}

// The frame order, for the baseline.
std::vector<PlayerLoopFunction> FrameSequence()
{
    std::vector<int> order = {0, 1, 3, 2};
    for (int slot = 4; slot <= 33; ++slot)
        order.push_back(slot);
    for (int slot : {34, 46, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45})
        order.push_back(slot);
    for (int slot : {47, 48, 49, 50,  55, 51, 52, 53,  54,  56,  57,  58,  59,  60, 61, 62,
                     63, 64, 65, 66,  67, 68, 69, 74,  75,  108, 76,  70,  71,  72, 77, 78,
                     79, 80, 81, 82,  83, 84, 85, 86,  73,  87,  88,  89,  109, 90, 91, 92,
                     93, 94, 95, 107, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106})
        order.push_back(slot);
    std::vector<PlayerLoopFunction> sequence;
    for (int slot : order)
        sequence.push_back(slot == 0 ? &StepTimeAndCount : kFunctions[std::size_t(slot)]);
    return sequence;
}

// What one frame of the counting slots adds to the counter.
unsigned CountOfFrame()
{
    const unsigned before = s_Counter;
    for (PlayerLoopFunction function : FrameSequence())
        function();
    const unsigned frame = s_Counter - before;
    s_Counter = before;
    return frame;
}

void CheckFrameCounts(benchmark::State& state, unsigned before)
{
    const unsigned expected = CountOfFrame() * static_cast<unsigned>(state.iterations());
    if (s_Counter - before != expected)
        state.SkipWithError("a frame did not run every slot once");
}

void BM_PlayerLoopFrame(benchmark::State& state)
{
    for (int slot = 0; slot < 110; ++slot)
        PlayerLoopSlotTable[slot] = slot == 96 ? nullptr : kFunctions[std::size_t(slot)];
    PlayerLoopSlotTable[0] = &StepTimeAndCount;
    SetPlayerLoopTimeSource(&s_Time);
    const unsigned before = s_Counter;
    for (auto _ : state)
        PlayerLoop();
    SetPlayerLoopTimeSource(nullptr);
    CheckFrameCounts(state, before);
}

void BM_FlatCalls(benchmark::State& state)
{
    const std::vector<PlayerLoopFunction> sequence = FrameSequence();
    const unsigned before = s_Counter;
    for (auto _ : state)
    {
        for (PlayerLoopFunction function : sequence)
            function();
        benchmark::ClobberMemory();
    }
    CheckFrameCounts(state, before);
}

// Accepts every message and makes no script values, so that draining the queue costs little.
class DiscardingDispatcher : public ScriptMessageDispatcher
{
public:
    GameObject* FindGameObject(const char*) override { return reinterpret_cast<GameObject*>(this); }
    bool SendToScripts(GameObject&, const char*, ScriptingObject*) override
    {
        ++m_Delivered;
        return true;
    }
    ScriptingObject* BoxInt32(std::int32_t) override { return nullptr; }
    ScriptingObject* BoxFloat(float) override { return nullptr; }
    ScriptingObject* NewString(const char*, std::uint32_t) override { return nullptr; }
    ScriptingObject* NewObjectArray(std::int32_t) override { return nullptr; }
    void SetArrayElement(ScriptingObject&, std::int32_t, ScriptingObject*) override {}

    long long m_Delivered = 0;
};

constexpr int kPostsBetweenDrains = 4096;

void BM_PostScriptMessage(benchmark::State& state)
{
    DiscardingDispatcher dispatcher;
    SetScriptMessageDispatcher(&dispatcher);
    int posted = 0;
    for (auto _ : state)
    {
        PostScriptMessage("GameCenterListener", "OnAuthenticated", "player-identifier-0001");
        if (++posted == kPostsBetweenDrains)
        {
            state.PauseTiming();
            SendMessage(GetScriptMessageQueue());
            posted = 0;
            state.ResumeTiming();
        }
    }
    SendMessage(GetScriptMessageQueue());
    SetScriptMessageDispatcher(nullptr);
    if (dispatcher.m_Delivered != static_cast<long long>(state.iterations()))
        state.SkipWithError("a posted message was not delivered");
}

struct StdMessage
{
    std::string objectName;
    std::string methodName;
    std::string text;
};

void BM_StdVectorPost(benchmark::State& state)
{
    std::mutex mutex;
    std::vector<StdMessage> messages;
    long long delivered = 0;
    for (auto _ : state)
    {
        StdMessage message{"GameCenterListener", "OnAuthenticated", "player-identifier-0001"};
        std::lock_guard<std::mutex> lock(mutex);
        messages.push_back(std::move(message));
        if (messages.size() == kPostsBetweenDrains)
        {
            state.PauseTiming();
            delivered += static_cast<long long>(messages.size());
            messages.clear();
            state.ResumeTiming();
        }
    }
    delivered += static_cast<long long>(messages.size());
    if (delivered != static_cast<long long>(state.iterations()))
        state.SkipWithError("a posted message was lost");
}
// The engine clock of the scene benchmark: one 60 fps frame per player-loop frame.
double s_EngineClock = 0.0;

double EngineClock()
{
    return s_EngineClock;
}

// Moves and turns its transform in every update, by how many updates it has run.
class BenchMover final : public Behaviour
{
public:
    static TypeRecord s_TypeRecord;

    BenchMover(MemLabelIdentifier label, ObjectCreationMode mode)
        : Behaviour(label, mode), m_Node(this)
    {
    }
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void AddToManager() override { GetBehaviourManager().AddBehaviour(m_Node, 0); }
    void RemoveFromManager() override { GetBehaviourManager().RemoveBehaviour(m_Node); }

    static Vector3f PositionAfter(int updates)
    {
        return Vector3f(0.01f * static_cast<float>(updates), 1.0f, 0.0f);
    }
    static Quaternionf RotationAfter(int updates)
    {
        const float half = 0.005f * static_cast<float>(updates % 1000);
        return Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half));
    }

    void RunUpdate() override
    {
        ++m_Updates;
        m_Transform->SetLocalPosition(PositionAfter(m_Updates));
        m_Transform->SetLocalRotation(RotationAfter(m_Updates));
    }

    Transform* m_Transform = nullptr;
    int m_Updates = 0;

protected:
    ~BenchMover() override = default;

private:
    BehaviourListNode m_Node;
};
TypeRecord BenchMover::s_TypeRecord;
constexpr std::int32_t kBenchMoverClassId = 90500;

std::vector<BenchMover*> s_Movers;

template <class T>
T* MakeObject()
{
    T* object =
        static_cast<T*>(ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    object->ResetToDefaults();
    return object;
}

GameObject* MakeNode(GameObject* parent)
{
    GameObject* gameObject = MakeObject<GameObject>();
    Transform* transform = MakeObject<Transform>();
    gameObject->InsertComponentPairAtFront(*transform);
    transform->EnsureHierarchy();
    if (parent != nullptr)
        transform->SetParent(parent->QueryComponent<Transform>(), Transform::kLocalValuesStay);
    BenchMover* mover = MakeObject<BenchMover>();
    mover->m_Transform = transform;
    gameObject->AddComponentPair(*mover);
    s_Movers.push_back(mover);
    gameObject->ActivateAfterLoad(kAwakeAddedOrCloned);
    gameObject->Activate();
    return gameObject;
}

template <class Manager>
void InstallManager(int slot)
{
    Manager* manager = MakeObject<Manager>();
    manager->ActivateAfterLoad(kAwakeAddedOrCloned);
    SetManagerInSlot(slot, manager);
}

// Ten roots of 99 descendants each, three levels deep: 1,000 game objects with transforms.
void MakeScene()
{
    for (int root = 0; root < 10; ++root)
    {
        GameObject* top = MakeNode(nullptr);
        for (int branch = 0; branch < 9; ++branch)
        {
            GameObject* middle = MakeNode(top);
            for (int leaf = 0; leaf < 10; ++leaf)
                MakeNode(middle);
        }
    }
}

// The slots as the engine filled them; the other benchmarks overwrite the table.
std::array<PlayerLoopFunction, kPlayerLoopSlotCount> s_EngineSlots{};

// The engine starts once for all repetitions and stops after the run.
void StartEngineWithScene()
{
    TimeManager::SetRealTimeFunction(&EngineClock);
    InitializeRuntimeBasics();
    GetTypeRegistry()->Register(DescribeClass(BenchMover::s_TypeRecord, &Behaviour::s_TypeRecord,
                                              &ProduceInstanceOf<BenchMover>, "BenchMover",
                                              kBenchMoverClassId));
    InitializeEngine();
    InstallManager<TimeManager>(kTimeManagerSlot);
    InstallManager<InputManager>(kInputManagerSlot);
    GetTimeManagerInstance()->ResetTime(true);
    MakeScene();
    std::copy(std::begin(PlayerLoopSlotTable), std::end(PlayerLoopSlotTable),
              s_EngineSlots.begin());
}

void StopEngine()
{
    CleanupEngine();
    CleanupRuntimeBasics();
    TimeManager::SetRealTimeFunction(nullptr);
}

// Every behaviour ran once in each frame and its transform holds what its last update set.
bool MoversRanEveryFrame(int firstUpdates, benchmark::IterationCount frames)
{
    for (BenchMover* mover : s_Movers)
    {
        if (mover->m_Updates - firstUpdates != frames)
            return false;
        const Vector3f position = mover->m_Transform->LocalPosition();
        if (!(position == BenchMover::PositionAfter(mover->m_Updates)))
            return false;
    }
    return !s_Movers.empty();
}

void BM_PlayerLoopSceneFrame(benchmark::State& state)
{
    std::copy(s_EngineSlots.begin(), s_EngineSlots.end(), std::begin(PlayerLoopSlotTable));
    // A first frame lets the behaviours that joined since the last run join the pass.
    s_EngineClock += 1.0 / 60.0;
    RunPlayerLoopFrame(true);
    const int firstUpdates = s_Movers.front()->m_Updates;
    for (auto _ : state)
    {
        s_EngineClock += 1.0 / 60.0;
        RunPlayerLoopFrame(true);
    }
    if (!MoversRanEveryFrame(firstUpdates, state.iterations()))
        state.SkipWithError("a behaviour did not move its transform in every frame");
}

// The budget of one 60 fps frame, for the ratio.
void BM_FrameBudget60fps(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(1.0 / 60.0);
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("PlayerLoopFrame", BM_PlayerLoopFrame)->Repetitions(5);
    benchmark::RegisterBenchmark("FlatCalls", BM_FlatCalls)->Repetitions(5);
    benchmark::RegisterBenchmark("PostScriptMessage", BM_PostScriptMessage)->Repetitions(5);
    benchmark::RegisterBenchmark("StdVectorPost", BM_StdVectorPost)->Repetitions(5);
    benchmark::RegisterBenchmark("PlayerLoopSceneFrame", BM_PlayerLoopSceneFrame)->Repetitions(5);
    benchmark::RegisterBenchmark("FrameBudget60fps", BM_FrameBudget60fps)
        ->UseManualTime()
        ->Iterations(1);
    RatioReporter reporter;
    StartEngineWithScene();
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter);
    StopEngine();
    if (!ran)
        return 1;
    std::printf("ratio_vs_flat_calls (player loop frame / flat call sequence): %.3f\n",
                reporter.Ratio("PlayerLoopFrame", "FlatCalls"));
    std::printf("ratio_vs_std_vector (script message post / std::vector post): %.3f\n",
                reporter.Ratio("PostScriptMessage", "StdVectorPost"));
    reporter.CheckAtMost("ratio_vs_60fps_frame_budget (player loop frame over 1,000 moving "
                         "game objects / 16.67 ms)",
                         reporter.Ratio("PlayerLoopSceneFrame", "FrameBudget60fps"), 0.01);
    return reporter.ExitCode();
}
