// Loading a serialized file of 10,000 small objects from a memory file ("mem:/") through the
// persistent manager (open, produce, read, register, activate), against reading the same bytes
// from the same memory file and decoding each object with the bare stream reader into a freshly
// produced object. A third run loads a file whose stored layout differs from the class (one
// field more), so every object goes through the type-tree-guided read; a file whose trees match
// the running classes must load at stream speed instead. The load is also reported against
// decoding alone: the same reads into one reused object, nothing produced or registered.
// Every side checks what it read: the loads every object's values, the bare reads the values
// of the objects they decoded.
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"
#include "Runtime/Storage/SerializedFile/SerializedFileWriter.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
constexpr int kObjectCount = 10000;
constexpr std::int32_t kBenchAssetClassId = 20401;
const char* const kMatchingPath = "mem:/bench/matching.assets";
const char* const kDifferingPath = "mem:/bench/differing.assets";
constexpr std::int32_t kBaselineFirstId = 1 << 24;

class BenchAsset : public Object
{
public:
    static TypeRecord s_TypeRecord;
    // While set, the transfers carry one field more: files written then have another layout.
    static bool s_WithExtraField;

    BenchAsset(MemLabelIdentifier label, ObjectCreationMode) : Object(label) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t) override { ++s_Activated; }

    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
        if (s_WithExtraField)
            transfer.Transfer(m_Extra, "m_Extra");
        transfer.Transfer(m_Scale, "m_Scale");
    }
    void TransferWrite(StreamWriteTransfer& t) override { TransferFields(t); }
    void TransferRead(StreamReadTransfer& t) override { TransferFields(t); }
    void TransferBuildTypeTree(TypeTreeBuildTransfer& t) override { TransferFields(t); }
    void TransferSafeRead(TypeTreeSafeReadTransfer& t) override { TransferFields(t); }

    std::int32_t m_Value = 0;
    std::int32_t m_Extra = 0;
    float m_Scale = 0.0f;
    static int s_Activated;

protected:
    ~BenchAsset() override = default;
};

TypeRecord BenchAsset::s_TypeRecord;
bool BenchAsset::s_WithExtraField = false;
int BenchAsset::s_Activated = 0;

void DeleteAllBenchAssets()
{
    // Forgetting the manager first keeps the deletions from recording destroyed objects.
    DestroyPersistentManager();
    std::vector<Object*> loaded;
    CollectObjectsOfTypeRecord(BenchAsset::s_TypeRecord, loaded, false);
    for (Object* object : loaded)
        DeleteObjectAndFree(object);
    DestroyPersistentManager();
}

void WriteBenchFile(const char* path, bool withExtraField)
{
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t index = manager.InsertFileIndex(path);
    SerializedFileWriter writer(index);
    BenchAsset::s_WithExtraField = withExtraField;
    for (int i = 1; i <= kObjectCount; ++i)
    {
        auto* asset = static_cast<BenchAsset*>(
            ProduceObject(BenchAsset::s_TypeRecord, manager.InstanceIdOfFileObject(path, i),
                          kMemBaseObject, kCreateObjectDefault));
        asset->SetIsPersistent(true);
        asset->m_Value = i;
        asset->m_Scale = 0.5f * static_cast<float>(i);
        writer.AddObject(*asset);
    }
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    writer.Write(bytes);
    BenchAsset::s_WithExtraField = false;
    WriteWholeFile(bytes.data(), bytes.size(), basic_string(path));
    DeleteAllBenchAssets();
}

void SetUpEngine()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    InitializeObjectModel();
    RegisterAllEngineClasses();
    GetTypeRegistry()->Register(DescribeClass(BenchAsset::s_TypeRecord, &Object::s_TypeRecord,
                                              &ProduceInstanceOf<BenchAsset>, "BenchAsset",
                                              kBenchAssetClassId));
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    FileSystemRegistry::Create()->AcquireMemoryFileSystem();
    WriteBenchFile(kMatchingPath, false);
    WriteBenchFile(kDifferingPath, true);
}

// Object i of the file holds the value i and the scale i / 2.
bool HoldsWrittenValues(const BenchAsset& asset, std::int32_t index)
{
    return asset.m_Value == index && asset.m_Scale == 0.5f * static_cast<float>(index);
}

bool AllBenchAssetsLoaded()
{
    std::vector<Object*> loaded;
    CollectObjectsOfTypeRecord(BenchAsset::s_TypeRecord, loaded, false);
    std::vector<bool> seen(kObjectCount + 1, false);
    for (Object* object : loaded)
    {
        const auto& asset = *static_cast<BenchAsset*>(object);
        if (asset.m_Value < 1 || asset.m_Value > kObjectCount || seen[asset.m_Value] ||
            !HoldsWrittenValues(asset, asset.m_Value))
            return false;
        seen[asset.m_Value] = true;
    }
    return loaded.size() == kObjectCount;
}

void LoadThroughPersistentManager(benchmark::State& state, const char* path)
{
    SetUpEngine();
    for (auto _ : state)
    {
        BenchAsset::s_Activated = 0;
        if (GetPersistentManager().LoadFileCompletely(path) ||
            BenchAsset::s_Activated != kObjectCount)
        {
            state.SkipWithError("the file did not load completely");
            break;
        }
        state.PauseTiming();
        if (!AllBenchAssetsLoaded())
            state.SkipWithError("the loaded objects hold other values");
        DeleteAllBenchAssets();
        state.ResumeTiming();
    }
}

void BM_PersistentManagerLoad(benchmark::State& state)
{
    LoadThroughPersistentManager(state, kMatchingPath);
}

void BM_PersistentManagerLoadGuided(benchmark::State& state)
{
    LoadThroughPersistentManager(state, kDifferingPath);
}

// The same bytes: read whole from the memory file, each object produced and decoded by the
// stream reader at the position the object table gives.
void BM_BareStreamRead(benchmark::State& state)
{
    SetUpEngine();
    std::vector<SerializedObjectEntry> entries;
    {
        SerializedFile* file = GetPersistentManager().SerializedFileForPath(kMatchingPath);
        entries = file->Objects();
        DestroyPersistentManager();
    }
    const basic_string path(kMatchingPath);
    std::vector<Object*> objects(entries.size());
    for (auto _ : state)
    {
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        bytes.Resize(FileSizeAtPath(path));
        ReadFileRange(path, bytes.data(), 0, bytes.size());
        MemoryCacheReader reader(bytes);
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            // Given ids keep these objects out of the instance-id map, as the loader's are.
            Object* object =
                ProduceObject(BenchAsset::s_TypeRecord, kBaselineFirstId + 2 * std::int32_t(i),
                              kMemBaseObject, kCreateObjectFromLoadingThread);
            StreamReadTransfer transfer(0x1, kMemBaseObject);
            transfer.GetCachedReader().InitRead(reader, entries[i].byteStart, entries[i].byteSize);
            object->TransferRead(transfer);
            transfer.GetCachedReader().EndRead();
            objects[i] = object;
        }
        benchmark::DoNotOptimize(objects.data());
        state.PauseTiming();
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (!HoldsWrittenValues(*static_cast<BenchAsset*>(objects[i]), std::int32_t(i) + 1))
                state.SkipWithError("stream read gave other values");
        for (Object* object : objects)
            DestroyAndFreeUnregistered(object);
        state.ResumeTiming();
    }
}

// Only the decoding: the same reads into one object that is reused, nothing produced.
void BM_BareStreamDecode(benchmark::State& state)
{
    SetUpEngine();
    std::vector<SerializedObjectEntry> entries;
    {
        SerializedFile* file = GetPersistentManager().SerializedFileForPath(kMatchingPath);
        entries = file->Objects();
        DestroyPersistentManager();
    }
    const basic_string path(kMatchingPath);
    Object* object = ProduceObject(BenchAsset::s_TypeRecord, kBaselineFirstId, kMemBaseObject,
                                   kCreateObjectFromLoadingThread);
    for (auto _ : state)
    {
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        bytes.Resize(FileSizeAtPath(path));
        ReadFileRange(path, bytes.data(), 0, bytes.size());
        MemoryCacheReader reader(bytes);
        for (const SerializedObjectEntry& entry : entries)
        {
            StreamReadTransfer transfer(0x1, kMemBaseObject);
            transfer.GetCachedReader().InitRead(reader, entry.byteStart, entry.byteSize);
            object->TransferRead(transfer);
            transfer.GetCachedReader().EndRead();
        }
        benchmark::DoNotOptimize(object);
    }
    if (!HoldsWrittenValues(*static_cast<BenchAsset*>(object), kObjectCount))
        state.SkipWithError("stream read gave other values");
    DestroyAndFreeUnregistered(object);
}

BENCHMARK(BM_PersistentManagerLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersistentManagerLoadGuided)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStreamRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStreamDecode)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    reporter.CheckAtMost("10,000 objects from mem:/, matching trees: ratio_vs_bare_stream_read",
                         reporter.Ratio("BM_PersistentManagerLoad", "BM_BareStreamRead"), 3.0);
    const double decodeOnly = reporter.Ratio("BM_PersistentManagerLoad", "BM_BareStreamDecode");
    if (decodeOnly > 0.0)
        std::printf("10,000 objects from mem:/, matching trees: ratio_vs_decode_only = %.2f "
                    "(load time / decoding alone)\n",
                    decodeOnly);
    const double guided = reporter.Ratio("BM_PersistentManagerLoadGuided", "BM_BareStreamRead");
    if (guided > 0.0)
        std::printf("10,000 objects from mem:/, differing trees: ratio_vs_bare_stream_read = "
                    "%.2f\n",
                    guided);
    return reporter.ExitCode();
}
