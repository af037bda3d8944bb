// Instance-id lookup among 1,000,000 live engine objects: the engine's map (InstanceIdToObject)
// against std::unordered_map<int, Object*> holding the same ids and objects. Both look the
// same ids up in the same shuffled order. The ratio is the unordered map's median time divided
// by the engine map's: above 1 the engine map is faster (target: at least 2). Both sides compare
// each object found with the one expected for its id, from an array in lookup order.
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
constexpr std::size_t kLiveObjects = 1000000;

class BenchAsset : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;
    BenchAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

protected:
    ~BenchAsset() override = default;
};
TypeRecord BenchAsset::s_TypeRecord;

struct World
{
    std::vector<Object*> objects;
    std::vector<std::int32_t> lookupOrder;
    std::vector<Object*> expectedInLookupOrder;
    std::unordered_map<int, Object*> baseline;

    World()
    {
        InitializeObjectModel();
        RegisterAllEngineClasses();
        GetTypeRegistry()->Register(
            DescribeClass(BenchAsset::s_TypeRecord, &NamedObject::s_TypeRecord,
                          &ProduceInstanceOf<BenchAsset>, "BenchAsset", 90100));
        GetTypeRegistry()->AssignRuntimeTypeIndices();

        objects.reserve(kLiveObjects);
        baseline.reserve(kLiveObjects);
        for (std::size_t i = 0; i < kLiveObjects; ++i)
        {
            Object* object =
                ProduceObject(BenchAsset::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
            objects.push_back(object);
            baseline.emplace(object->GetInstanceID(), object);
            lookupOrder.push_back(object->GetInstanceID());
        }
        std::shuffle(lookupOrder.begin(), lookupOrder.end(), std::mt19937(42));
        for (std::int32_t id : lookupOrder)
            expectedInLookupOrder.push_back(baseline.at(id));
    }
};

World& GetWorld()
{
    static World world;
    return world;
}

void BM_InstanceIdToObject(benchmark::State& state)
{
    const World& world = GetWorld();
    std::size_t next = 0;
    for (auto _ : state)
    {
        Object* found = InstanceIdToObject(world.lookupOrder[next]);
        if (found != world.expectedInLookupOrder[next])
            state.SkipWithError("an id gave another object");
        benchmark::DoNotOptimize(found);
        if (++next == world.lookupOrder.size())
            next = 0;
    }
}

void BM_UnorderedMapLookup(benchmark::State& state)
{
    const World& world = GetWorld();
    std::size_t next = 0;
    for (auto _ : state)
    {
        const auto entry = world.baseline.find(world.lookupOrder[next]);
        Object* found = entry != world.baseline.end() ? entry->second : nullptr;
        if (found != world.expectedInLookupOrder[next])
            state.SkipWithError("an id gave another object");
        benchmark::DoNotOptimize(found);
        if (++next == world.lookupOrder.size())
            next = 0;
    }
}

BENCHMARK(BM_InstanceIdToObject);
BENCHMARK(BM_UnorderedMapLookup);

} // namespace

int main(int argc, char** argv)
{
    GetWorld();
    // Both lookups are bound by memory latency, which other processes on the machine disturb:
    // by default the two run interleaved in random order, five times each, and the medians are
    // compared. Options given on the command line come after these and take precedence.
    // One thread does all the work: its processor time, which other programs on a busy machine
    // do not inflate.
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter, {.interleave = true, .repetitions = 5}))
        return 1;
    reporter.CheckAtLeast(
        "instance-id lookup: ratio_vs_unordered_map (unordered map time / engine map time)",
        reporter.Ratio("BM_UnorderedMapLookup", "BM_InstanceIdToObject"), 2.0);
    return reporter.ExitCode();
}
