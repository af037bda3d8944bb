// The lock-free queue against a mutex-guarded std::deque.
//
// Two producers and two consumers move 200,000 items per producer through the queue; the
// baseline pushes and pops the same values under one std::mutex. The ratio is the baseline's
// time divided by the lock-free queue's for the same items (target: at least 2).
//
// The queue alone: each producer takes its nodes from a block of its own (the deque, likewise,
// allocates its storage as it goes). With recycled nodes: the consumers hand every node back
// through one shared lock-free stack from which the producers take them, as the job system
// does; that stack is then the most contended word and is reported as a second ratio.

#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Threads/AtomicStack.h"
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

// Runs the producers and consumers once; each consumer adds up what it received so that the
// work cannot be optimised away.
template <class Produce, class Consume>
void RunProducersAndConsumers(Produce produce, Consume consume)
{
    std::atomic<int> consumed{0};
    std::atomic<std::uint64_t> checksum{0};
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
                std::uint64_t sum = 0;
                // Counted locally and added to the shared count when the queue looks empty,
                // so that the harness adds no contended counter of its own.
                int unpublished = 0;
                while (consumed.load(std::memory_order_relaxed) < kTotalItems)
                {
                    std::uintptr_t value = 0;
                    if (consume(value))
                    {
                        sum += value;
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
                checksum.fetch_add(sum);
            });
    for (std::thread& thread : threads)
        thread.join();
    benchmark::DoNotOptimize(checksum.load());
}

bool DequeueValue(AtomicQueue* queue, std::uintptr_t& value, AtomicStack* freeNodes)
{
    AtomicNode* node = AtomicQueueDequeue(queue);
    if (node == nullptr)
        return false;
    value = reinterpret_cast<std::uintptr_t>(node->data[0]);
    if (freeNodes != nullptr)
        AtomicStackPush(freeNodes, node);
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
    AtomicStack* freeNodes = AtomicStackCreate();
    std::vector<AtomicNode> nodes(kNodeCount);
    for (AtomicNode& node : nodes)
        AtomicStackPush(freeNodes, &node);

    for (auto _ : state)
    {
        RunProducersAndConsumers(
            [&](std::uintptr_t value)
            {
                AtomicNode* node;
                while ((node = AtomicStackPop(freeNodes)) == nullptr)
                    std::this_thread::yield();
                node->data[0] = reinterpret_cast<void*>(value);
                AtomicQueueEnqueue(queue, node);
            },
            [&](std::uintptr_t& value) { return DequeueValue(queue, value, freeNodes); });
    }
    state.SetItemsProcessed(state.iterations() * kTotalItems);

    AtomicNode* ownDummy = nullptr;
    while (AtomicNode* node = AtomicStackPop(freeNodes))
    {
        if (node < nodes.data() || node >= nodes.data() + kNodeCount)
            ownDummy = node;
    }
    AtomicStackDestroy(freeNodes);
    DestroyQueueWithOwnDummy(queue, ownDummy);
}

void BM_MutexDequeTwoProducersTwoConsumers(benchmark::State& state)
{
    std::mutex mutex;
    std::deque<std::uintptr_t> queue;
    for (auto _ : state)
    {
        RunProducersAndConsumers(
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

BENCHMARK(BM_AtomicQueueTwoProducersTwoConsumers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AtomicQueueRecycledNodesTwoProducersTwoConsumers)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_MutexDequeTwoProducersTwoConsumers)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;

    const char* mutexDeque = "BM_MutexDequeTwoProducersTwoConsumers";
    if (const double ratio = reporter.Ratio(mutexDeque, "BM_AtomicQueueTwoProducersTwoConsumers");
        ratio > 0.0)
        std::printf("2 producers, 2 consumers: ratio_vs_mutex_deque = %.2f (throughput of the "
                    "lock-free queue / mutex-guarded deque; target >= 2)\n",
                    ratio);
    if (const double ratio =
            reporter.Ratio(mutexDeque, "BM_AtomicQueueRecycledNodesTwoProducersTwoConsumers");
        ratio > 0.0)
        std::printf("with nodes recycled through a shared free stack: ratio_vs_mutex_deque = "
                    "%.2f\n",
                    ratio);
    return 0;
}
