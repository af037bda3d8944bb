// The derived-class test against dynamic_cast over the same hierarchy: Object, EditorExtension,
// NamedObject and four levels of benchmark classes below it. Both ask, of the same mixed array
// of objects of every level, which are of the third level or below it. The ratio is
// dynamic_cast's time divided by the type test's: above 1 the type test is faster (target: at
// least 10). Both sides' counts are checked against the number of objects made at the third
// level or below.
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

namespace
{
template <class Base, int kLevel>
class BenchLevel : public Base
{
public:
    static TypeRecord s_TypeRecord;
    BenchLevel(MemLabelIdentifier label, ObjectCreationMode mode) : Base(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

protected:
    ~BenchLevel() override = default;
};
template <class Base, int kLevel>
TypeRecord BenchLevel<Base, kLevel>::s_TypeRecord;

using Level1 = BenchLevel<NamedObject, 1>;
using Level2 = BenchLevel<Level1, 2>;
using Level3 = BenchLevel<Level2, 3>;
using Level4 = BenchLevel<Level3, 4>;

constexpr std::size_t kObjects = 4096;

template <class T>
void Register(const char* name, std::int32_t id, const TypeRecord& base)
{
    GetTypeRegistry()->Register(
        DescribeClass(T::s_TypeRecord, &base, &ProduceInstanceOf<T>, name, id));
}

struct Population
{
    std::vector<Object*> objects;
    int levelThreeOrBelow = 0;

    Population()
    {
        InitializeObjectModel();
        RegisterAllEngineClasses();
        Register<Level1>("BenchLevel1", 90201, NamedObject::s_TypeRecord);
        Register<Level2>("BenchLevel2", 90202, Level1::s_TypeRecord);
        Register<Level3>("BenchLevel3", 90203, Level2::s_TypeRecord);
        Register<Level4>("BenchLevel4", 90204, Level3::s_TypeRecord);
        GetTypeRegistry()->AssignRuntimeTypeIndices();

        const TypeRecord* levels[] = {&Level1::s_TypeRecord, &Level2::s_TypeRecord,
                                      &Level3::s_TypeRecord, &Level4::s_TypeRecord};
        std::mt19937 random(7);
        for (std::size_t i = 0; i < kObjects; ++i)
        {
            const unsigned level = random() % 4;
            levelThreeOrBelow += level >= 2 ? 1 : 0;
            objects.push_back(
                ProduceObject(*levels[level], 0, kMemBaseObject, kCreateObjectDefault));
        }
    }
};

Population& GetPopulation()
{
    static Population population;
    return population;
}

void BM_TypeTest(benchmark::State& state)
{
    const std::vector<Object*>& objects = GetPopulation().objects;
    const int expected = GetPopulation().levelThreeOrBelow;
    for (auto _ : state)
    {
        int matches = 0;
        for (Object* object : objects)
            matches += object->Is<Level3>() ? 1 : 0;
        if (matches != expected)
            state.SkipWithError("the type test counted another number");
        benchmark::DoNotOptimize(matches);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(objects.size()));
}

void BM_DynamicCast(benchmark::State& state)
{
    const std::vector<Object*>& objects = GetPopulation().objects;
    const int expected = GetPopulation().levelThreeOrBelow;
    for (auto _ : state)
    {
        int matches = 0;
        for (Object* object : objects)
            matches += dynamic_cast<Level3*>(object) != nullptr ? 1 : 0;
        if (matches != expected)
            state.SkipWithError("dynamic_cast counted another number");
        benchmark::DoNotOptimize(matches);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(objects.size()));
}

BENCHMARK(BM_TypeTest);
BENCHMARK(BM_DynamicCast);

} // namespace

int main(int argc, char** argv)
{
    GetPopulation();
    // One thread does all the work: its processor time, which other programs on a busy machine
    // do not inflate.
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    reporter.CheckAtLeast(
        "derived-class test: ratio_vs_dynamic_cast (dynamic_cast time / type test time)",
        reporter.Ratio("BM_DynamicCast", "BM_TypeTest"), 10.0);
    return reporter.ExitCode();
}
