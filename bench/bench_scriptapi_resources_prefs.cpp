// Two script-side lookups against the engine structures they stand on, each checked:
// - Resources.Load<TextAsset>(path) of an already-loaded asset in a table of 256 resources,
//   against the resource manager's own FindPathRange of the same path (target: at most 2);
// - PlayerPrefs.GetInt(key) of a present key among 256, against a std::unordered_map lookup of
//   the same key (target: at most 3).
// Ratios by CPU time, medians of interleaved repetitions.
#include "Platform/iOS/ApplicationDataFolder.h"
#include "Platform/iOS/UserDefaults.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Quenix/TextAsset.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "ScriptApi/ScriptApiRegistration.h"
#include "ScriptApi/VeltaEngine/PlayerPrefs.h"
#include "ScriptApi/VeltaEngine/Resources.h"
#include "ScriptApi/VeltaEngine/TextAsset.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScriptedEngineStart.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
constexpr int kEntryCount = 256;
constexpr int kAskedEntry = 137;

std::string PathOf(int i)
{
    return "tables/season" + std::to_string(i);
}
std::string KeyOf(int i)
{
    return "settings.value" + std::to_string(i);
}

struct StoredResources
{
    std::vector<std::pair<basic_string, PPtr<Object>>> container;
    std::vector<ResourceManagerDependency> dependencies;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(container, "m_Container");
        transfer.Transfer(dependencies, "m_DependentAssets");
    }
};

struct World
{
    ResourceManager* resources = nullptr;
    TextAsset* asked = nullptr;
    Quenix::Object* askedWrapper = nullptr;
    Quenix::String askedPath;
    std::string askedPathText;
    Quenix::String askedKey;
    std::string askedKeyText;
    std::unordered_map<std::string, std::int32_t> map;
    // The preferences' folder of this run, removed when the run ends.
    std::string folder;
    bool ready = false;

    World()
    {
        char made[] = "/tmp/velta-bench-prefs-XXXXXX";
        if (mkdtemp(made) == nullptr)
            return;
        folder = made;
        SetApplicationDataFolder(folder);
        UserDefaults::ResetStandard();

        ScriptedEngineStart start;
        start.registerEngineClasses = [] {
            GetTypeRegistry()->Register(DescribeClass<TextAsset>(
                &NamedObject::s_TypeRecord, &ProduceInstanceOf<TextAsset>, "TextAsset", 49));
            RegisterResourceManagerClass();
        };
        if (StartScriptedEngine(start) == nullptr)
            return;

        StoredResources stored;
        for (int i = 0; i < kEntryCount; ++i)
        {
            auto* asset = static_cast<TextAsset*>(
                ProduceObject(TextAsset::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
            asset->SetText(basic_string("rows"));
            if (i == kAskedEntry)
                asked = asset;
            stored.container.emplace_back(basic_string(PathOf(i).c_str()), PPtr<Object>(asset));
            const std::string key = KeyOf(i);
            PlayerPrefs::SetInt(basic_string(key.c_str()), i);
            map.emplace(key, i);
        }
        resources = static_cast<ResourceManager*>(
            ProduceObject(ResourceManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        ReadInto(*resources, stored);
        SetManagerInSlot(kResourceManagerSlot, resources);

        askedWrapper = GetOrCreateManagedWrapper(asked);
        askedPathText = PathOf(kAskedEntry);
        askedPath = Quenix::StringFromUtf8(askedPathText);
        askedKeyText = KeyOf(kAskedEntry);
        askedKey = Quenix::StringFromUtf8(askedKeyText);
        ready = askedWrapper != nullptr && resources->FindPathRange(askedPathText.c_str()).first !=
                                               resources->FindPathRange(askedPathText.c_str()).second;
    }

    static void ReadInto(ResourceManager& manager, StoredResources& stored)
    {
        dynamic_array<std::uint8_t> bytes(kMemDefault);
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(writer);
        stored.Transfer(write);
        write.GetCachedWriter().CompleteWriting();
        MemoryCacheReader reader(bytes);
        StreamReadTransfer read(0, kMemBaseObject);
        read.GetCachedReader().InitRead(reader, 0, bytes.size());
        manager.TransferRead(read);
        read.GetCachedReader().EndRead();
    }
};

World& GetWorld()
{
    static World world;
    return world;
}

void BM_ScriptResourcesLoad(benchmark::State& state)
{
    World& world = GetWorld();
    if (!world.ready)
        return state.SkipWithError("the world could not be set up");
    for (auto _ : state)
    {
        Quenix::Ref<VeltaEngine::TextAsset> found = VeltaEngine::Resources::Load<VeltaEngine::TextAsset>(world.askedPath);
        if (found.Get() != world.askedWrapper)
            state.SkipWithError("the script side found another asset");
        benchmark::DoNotOptimize(found.Get());
    }
}

void BM_NativeFindPathRange(benchmark::State& state)
{
    World& world = GetWorld();
    if (!world.ready)
        return state.SkipWithError("the world could not be set up");
    for (auto _ : state)
    {
        const ResourceManager::Range range = world.resources->FindPathRange(world.askedPathText.c_str());
        if (range.first == range.second || range.first->second.GetInstanceID() != world.asked->GetInstanceID())
            state.SkipWithError("the resource manager found another entry");
        benchmark::DoNotOptimize(range);
    }
}

void BM_ScriptPlayerPrefsGetInt(benchmark::State& state)
{
    World& world = GetWorld();
    if (!world.ready)
        return state.SkipWithError("the world could not be set up");
    for (auto _ : state)
    {
        const std::int32_t value = VeltaEngine::PlayerPrefs::GetInt(world.askedKey, -1);
        if (value != kAskedEntry)
            state.SkipWithError("the script side read another value");
        benchmark::DoNotOptimize(value);
    }
}

void BM_UnorderedMapLookup(benchmark::State& state)
{
    World& world = GetWorld();
    if (!world.ready)
        return state.SkipWithError("the world could not be set up");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(world.askedKeyText);
        const auto found = world.map.find(world.askedKeyText);
        const std::int32_t value = found != world.map.end() ? found->second : -1;
        if (value != kAskedEntry)
            state.SkipWithError("the map read another value");
        benchmark::DoNotOptimize(value);
    }
}

BENCHMARK(BM_ScriptResourcesLoad);
BENCHMARK(BM_NativeFindPathRange);
BENCHMARK(BM_ScriptPlayerPrefsGetInt);
BENCHMARK(BM_UnorderedMapLookup);
} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter, {.interleave = true, .repetitions = 5}))
        return 1;
    reporter.CheckAtMost("Resources.Load / FindPathRange",
                         reporter.Ratio("BM_ScriptResourcesLoad", "BM_NativeFindPathRange"), 2.0);
    reporter.CheckAtMost("PlayerPrefs.GetInt / unordered_map lookup",
                         reporter.Ratio("BM_ScriptPlayerPrefsGetInt", "BM_UnorderedMapLookup"), 3.0);
    if (!GetWorld().folder.empty())
        std::filesystem::remove_all(GetWorld().folder);
    return reporter.ExitCode();
}
