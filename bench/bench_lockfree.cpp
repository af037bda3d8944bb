// The lock-free queue against a mutex-guarded std::deque.
//
// Two producers and two consumers move 200,000 items per producer through the queue; the
// baseline pushes and pops the same values under one std::mutex. The ratio is the baseline's
// time divided by the lock-free queue's for the same items (target: at least 2).
//
// The queue alone: each producer takes its nodes from a block of its own (the deque, likewise,
// allocates its storage as it goes). With recycled nodes: the consumers give every node back
// to a node pool from which the producers take them, as the job system recycles its queue
// nodes (and, like the job queue, they take the payload out without writing the node).
//
// Every run checks what the consumers received: each item exactly once (the count and the sum
// of the values, and the sum of their squares); a wrong figure fails the benchmark and the run
// (exit 1). A missed target exits 2.

#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/Core/Threads/AtomicNodePool.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr int kProducers = 2;
constexpr int kConsumers = 2;
constexpr int kItemsPerProducer = 200000;
constexpr int kTotalItems = kProducers * kItemsPerProducer;
constexpr int kNodeCount = 1 << 16;

bool s_AnyCheckFailed = false;

// What the consumers received: the count, the sum and the sum of squares of the values.
struct Received
{
    std::uint64_t count = 0;
    std::uint64_t sum = 0;
    std::uint64_t squares = 0;
};

bool ReceivedEveryItemOnce(const Received& received)
{
    const std::uint64_t n = kTotalItems;
    return received.count == n && received.sum == n * (n + 1) / 2 &&
           received.squares == n * (n + 1) * (2 * n + 1) / 6;
}

// Runs the producers and consumers once and checks what the consumers received; the values
// 1 ... kTotalItems each go through once.
template <class Produce, class Consume>
void RunProducersAndConsumers(benchmark::State& state, Produce produce, Consume consume)
{
    std::atomic<int> consumed{0};
    std::mutex receivedMutex;
    Received received;
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back(
            [&, p]
            {
                for (int i = 0; i < kItemsPerProducer; ++i)
                    produce(static_cast<std::uintptr_t>(p * kItemsPerProducer + i + 1));
            });
    for (int c = 0; c < kConsumers; ++c)
        threads.emplace_back(
            [&]
            {
                Received mine;
                // Counted locally and added to the shared count when the queue looks empty,
                // so that the harness adds no contended counter of its own.
                int unpublished = 0;
                while (consumed.load(std::memory_order_relaxed) < kTotalItems)
                {
                    std::uintptr_t value = 0;
                    if (consume(value))
                    {
                        ++mine.count;
                        mine.sum += value;
                        mine.squares += std::uint64_t(value) * value;
                        ++unpublished;
                        continue;
                    }
                    if (unpublished != 0)
                    {
                        consumed.fetch_add(unpublished, std::memory_order_relaxed);
                        unpublished = 0;
                        continue;
                    }
                    std::this_thread::yield();
                }
                std::lock_guard<std::mutex> lock(receivedMutex);
                received.count += mine.count;
                received.sum += mine.sum;
                received.squares += mine.squares;
            });
    for (std::thread& thread : threads)
        thread.join();
    if (!ReceivedEveryItemOnce(received))
    {
        s_AnyCheckFailed = true;
        state.SkipWithError("the consumers did not receive every item exactly once");
    }
}

bool DequeueValue(AtomicQueue* queue, std::uintptr_t& value, AtomicNodePool& freeNodes)
{
    void* payload[3];
    AtomicNode* node = AtomicQueueDequeuePayload(queue, payload);
    if (node == nullptr)
        return false;
    value = reinterpret_cast<std::uintptr_t>(payload[0]);
    freeNodes.Release(node);
    return true;
}

// Destroying the queue frees its dummy, which must then be the node the queue allocated.
void DestroyQueueWithOwnDummy(AtomicQueue* queue, AtomicNode* ownDummy)
{
    if (ownDummy != nullptr)
    {
        AtomicQueueEnqueue(queue, ownDummy);
        AtomicQueueDequeue(queue);
    }
    AtomicQueueDestroy(queue);
}

void BM_AtomicQueueTwoProducersTwoConsumers(benchmark::State& state)
{
    std::vector<AtomicNode> nodes(kTotalItems);
    AtomicQueue* queue = AtomicQueueCreate();
    std::atomic<AtomicNode*> queueOwnNode{nullptr};
    for (auto _ : state)
    {
        RunProducersAndConsumers(
            state,
            [&](std::uintptr_t value)
            {
                AtomicNode* node = &nodes[value - 1];
                node->data[0] = reinterpret_cast<void*>(value);
                AtomicQueueEnqueue(queue, node);
            },
            [&](std::uintptr_t& value)
            {
                AtomicNode* node = AtomicQueueDequeue(queue);
                if (node == nullptr)
                    return false;
                value = reinterpret_cast<std::uintptr_t>(node->data[0]);
                if (node < nodes.data() || node >= nodes.data() + kTotalItems)
                    queueOwnNode.store(node, std::memory_order_relaxed);
                return true;
            });
        // The last node enqueued is the dummy now and the producers reuse it in the next run:
        // make the queue's own node the dummy again.
        state.PauseTiming();
        AtomicQueueEnqueue(queue, queueOwnNode.load());
        AtomicQueueDequeue(queue);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTotalItems);
    AtomicQueueDestroy(queue);
}

void BM_AtomicQueueRecycledNodesTwoProducersTwoConsumers(benchmark::State& state)
{
    AtomicQueue* queue = AtomicQueueCreate();
    AtomicNodePool freeNodes;
    std::vector<AtomicNode> nodes(kNodeCount);
    for (AtomicNode& node : nodes)
        freeNodes.Release(&node);

    for (auto _ : state)
    {
        RunProducersAndConsumers(
            state,
            [&](std::uintptr_t value)
            {
                AtomicNode* node;
                while ((node = freeNodes.Take()) == nullptr)
                    std::this_thread::yield();
                node->data[0] = reinterpret_cast<void*>(value);
                AtomicQueueEnqueue(queue, node);
            },
            [&](std::uintptr_t& value) { return DequeueValue(queue, value, freeNodes); });
    }
    state.SetItemsProcessed(state.iterations() * kTotalItems);

    AtomicNode* ownDummy = nullptr;
    int pooled = 0;
    for (AtomicNode* node = freeNodes.TakeAll(); node != nullptr; node = node->Next())
    {
        ++pooled;
        if (node < nodes.data() || node >= nodes.data() + kNodeCount)
            ownDummy = node;
    }
    // Every node is back in the pool but the one that is the queue's dummy now.
    if (pooled != kNodeCount)
    {
        s_AnyCheckFailed = true;
        state.SkipWithError("the node pool lost or duplicated nodes");
    }
    DestroyQueueWithOwnDummy(queue, ownDummy);
}

void BM_MutexDequeTwoProducersTwoConsumers(benchmark::State& state)
{
    std::mutex mutex;
    std::deque<std::uintptr_t> queue;
    for (auto _ : state)
    {
        RunProducersAndConsumers(
            state,
            [&](std::uintptr_t value)
            {
                std::lock_guard<std::mutex> lock(mutex);
                queue.push_back(value);
            },
            [&](std::uintptr_t& value)
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (queue.empty())
                    return false;
                value = queue.front();
                queue.pop_front();
                return true;
            });
    }
    state.SetItemsProcessed(state.iterations() * kTotalItems);
}

// Repetitions of the queues take turns (the run interleaves them), so that a change in the
// machine's load weighs on both alike; the ratios compare the medians.
constexpr int kRepetitions = 5;
BENCHMARK(BM_AtomicQueueTwoProducersTwoConsumers)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AtomicQueueRecycledNodesTwoProducersTwoConsumers)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MutexDequeTwoProducersTwoConsumers)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, RatioRunOptions{}))
        return 1;
    if (s_AnyCheckFailed)
    {
        std::fprintf(stderr, "a queue failed its checks: the figures are void\n");
        return 1;
    }

    const char* mutexDeque = "BM_MutexDequeTwoProducersTwoConsumers";
    reporter.CheckAtLeast("2 producers, 2 consumers: ratio_vs_mutex_deque (throughput of the "
                          "lock-free queue / mutex-guarded deque)",
                          reporter.Ratio(mutexDeque, "BM_AtomicQueueTwoProducersTwoConsumers"),
                          2.0);
    reporter.CheckAtLeast(
        "with nodes recycled through the node pool: ratio_vs_mutex_deque",
        reporter.Ratio(mutexDeque, "BM_AtomicQueueRecycledNodesTwoProducersTwoConsumers"), 2.0);
    return reporter.ExitCode();
}
