// Copying a hierarchy of about 1,000 objects (501 game objects with their transforms: a root,
// 20 children, 24 grandchildren under each). Two timings per run:
//   BM_CloneHierarchy       - CloneObject: game objects and transforms copied directly;
//   BM_SerializedRoundTrip  - the baseline: every object produced anew, written to memory and
//                             read back with the in-memory serialization, its references
//                             remapped to the copies, then awakened.
// Prints "ratio_vs_serialization" (clone / baseline, medians of the repetitions; target at
// most 0.33). Every copy of either side is checked: a hierarchy of its own (no object shared
// with the source) with the source's shape, names and local positions.

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Behaviours/CloneObject.h"
#include "Runtime/Objects/Behaviours/CloneRemapTable.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Storage/AwakeFromLoadQueue.h"
#include "Runtime/Storage/Serialization/ObjectMemorySerialization.h"
#include "bench/support/BenchHierarchy.h"
#include "bench/support/RatioReporter.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kChildren = 20;
constexpr int kGrandchildrenPerChild = 24;
constexpr int kIterations = 50;
constexpr int kRepetitions = 9;

GameObject* g_Source = nullptr;

using Clock = std::chrono::steady_clock;

GameObject* BuildHierarchy()
{
    return BuildBenchHierarchy(kChildren, kGrandchildrenPerChild, "Node");
}

void CollectObjects(Transform& transform, std::vector<Object*>& out)
{
    GameObject& gameObject = *transform.GetGameObject();
    out.push_back(&gameObject);
    for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        out.push_back(&gameObject.GetComponentAt(i));
    for (std::size_t i = 0; i < transform.GetChildCount(); ++i)
        CollectObjects(*transform.GetChild(i), out);
}

// The copy of a hierarchy as a serialization round trip makes it.
GameObject* CopyThroughSerialization(GameObject& root)
{
    std::vector<Object*> sources;
    CollectObjects(*root.QueryComponent<Transform>(), sources);
    CloneRemapTable table(kMemTempAlloc);
    for (Object* source : sources)
    {
        Object* copy =
            ProduceObject(*source->GetTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault);
        table.Append(source->GetInstanceID(), copy->GetInstanceID());
    }
    table.Sort();
    RemapFunctorTempRemapTable remapper(table);
    dynamic_array<std::uint8_t> buffer(kMemTempAlloc);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (Object* source : sources)
    {
        Object* copy = InstanceIdToObject(table.FindCopy(source->GetInstanceID()));
        WriteObjectToMemory(*source, buffer, 0);
        ReadObjectFromMemory(*copy, buffer, 0);
        ReferenceRemapTransfer remap(0, true);
        remap.SetGenerateIDFunctor(&remapper);
        copy->TransferRemapReferences(remap);
        queue.Add(*copy);
    }
    queue.AwakeAll(kAwakeAddedOrCloned, false);
    return static_cast<GameObject*>(InstanceIdToObject(table.FindCopy(root.GetInstanceID())));
}

// The copy has the source's shape, names and local positions, and is made of new objects.
bool IsCopyOf(Transform& copy, Transform& source, const std::string& expectedName)
{
    GameObject& copyObject = *copy.GetGameObject();
    GameObject& sourceObject = *source.GetGameObject();
    if (&copy == &source || &copyObject == &sourceObject ||
        copy.GetChildCount() != source.GetChildCount() ||
        copyObject.GetComponentCount() != sourceObject.GetComponentCount() ||
        expectedName != copyObject.GetName() || !(copy.LocalPosition() == source.LocalPosition()))
        return false;
    for (std::size_t i = 0; i < copy.GetChildCount(); ++i)
        if (copy.GetChild(i)->GetParent() != &copy ||
            !IsCopyOf(*copy.GetChild(i), *source.GetChild(i),
                      source.GetChild(i)->GetGameObject()->GetName()))
            return false;
    return true;
}

// rootSuffix: what the copy adds to the root's name.
void CheckCopy(benchmark::State& state, Object* copy, const char* rootSuffix)
{
    auto* root = dynamic_cast<GameObject*>(copy);
    if (root == nullptr ||
        !IsCopyOf(*root->QueryComponent<Transform>(), *g_Source->QueryComponent<Transform>(),
                  std::string(g_Source->GetName()) + rootSuffix))
        state.SkipWithError("the copy is not a copy of the hierarchy");
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_CloneHierarchy(benchmark::State& state)
{
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        Object* copy = CloneObject(*g_Source);
        state.SetIterationTime(SecondsSince(start));
        CheckCopy(state, copy, "(Clone)");
        DestroyObjectChecked(copy, false);
    }
}
BENCHMARK(BM_CloneHierarchy)->UseManualTime()->Iterations(kIterations)->Repetitions(kRepetitions);

void BM_SerializedRoundTrip(benchmark::State& state)
{
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        GameObject* copy = CopyThroughSerialization(*g_Source);
        state.SetIterationTime(SecondsSince(start));
        CheckCopy(state, copy, "");
        DestroyObjectChecked(copy, false);
    }
}
BENCHMARK(BM_SerializedRoundTrip)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Repetitions(kRepetitions);
} // namespace

int main(int argc, char** argv)
{
    StartBenchObjectModel();
    g_Source = BuildHierarchy();
    RatioReporter reporter;
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    reporter.CheckAtMost("ratio_vs_serialization (clone time / serialization round trip time)",
                         reporter.Ratio("BM_CloneHierarchy", "BM_SerializedRoundTrip"), 1.0 / 3.0);
    DestroyObjectChecked(g_Source, false);
    CleanupObjectModel();
    return reporter.ExitCode();
}
