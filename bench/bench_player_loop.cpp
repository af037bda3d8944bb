// The player loop's frame against a flat array of the same calls, and a script message post
// against a mutex-guarded vector of three standard strings. Reports "ratio_vs_flat_calls" and
// "ratio_vs_std_vector".

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopTimeSource.h"
#include "Runtime/Player/ScriptMessageDispatcher.h"
#include "Runtime/Player/ScriptMessageQueue.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace
{
volatile int s_Counter = 0;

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

void BM_PlayerLoopFrame(benchmark::State& state)
{
    for (int slot = 0; slot < 110; ++slot)
        PlayerLoopSlotTable[slot] = slot == 96 ? nullptr : kFunctions[std::size_t(slot)];
    PlayerLoopSlotTable[0] = &StepTimeAndCount;
    SetPlayerLoopTimeSource(&s_Time);
    for (auto _ : state)
        PlayerLoop();
    SetPlayerLoopTimeSource(nullptr);
}

void BM_FlatCalls(benchmark::State& state)
{
    const std::vector<PlayerLoopFunction> sequence = FrameSequence();
    for (auto _ : state)
    {
        for (PlayerLoopFunction function : sequence)
            function();
        benchmark::ClobberMemory();
    }
}

// Accepts every message and makes no script values, so that draining the queue costs little.
class DiscardingDispatcher : public ScriptMessageDispatcher
{
public:
    GameObject* FindGameObject(const char*) override { return reinterpret_cast<GameObject*>(this); }
    bool SendToScripts(GameObject&, const char*, ScriptingObject*) override { return true; }
    ScriptingObject* BoxInt32(std::int32_t) override { return nullptr; }
    ScriptingObject* BoxFloat(float) override { return nullptr; }
    ScriptingObject* NewString(const char*, std::uint32_t) override { return nullptr; }
    ScriptingObject* NewObjectArray(std::int32_t) override { return nullptr; }
    void SetArrayElement(ScriptingObject&, std::int32_t, ScriptingObject*) override {}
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
    for (auto _ : state)
    {
        StdMessage message{"GameCenterListener", "OnAuthenticated", "player-identifier-0001"};
        std::lock_guard<std::mutex> lock(mutex);
        messages.push_back(std::move(message));
        if (messages.size() == kPostsBetweenDrains)
        {
            state.PauseTiming();
            messages.clear();
            state.ResumeTiming();
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("PlayerLoopFrame", BM_PlayerLoopFrame)->Repetitions(5);
    benchmark::RegisterBenchmark("FlatCalls", BM_FlatCalls)->Repetitions(5);
    benchmark::RegisterBenchmark("PostScriptMessage", BM_PostScriptMessage)->Repetitions(5);
    benchmark::RegisterBenchmark("StdVectorPost", BM_StdVectorPost)->Repetitions(5);
    RatioReporter reporter;
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    std::printf("ratio_vs_flat_calls (player loop frame / flat call sequence): %.3f\n",
                reporter.Ratio("PlayerLoopFrame", "FlatCalls"));
    std::printf("ratio_vs_std_vector (script message post / std::vector post): %.3f\n",
                reporter.Ratio("PostScriptMessage", "StdVectorPost"));
    return 0;
}
