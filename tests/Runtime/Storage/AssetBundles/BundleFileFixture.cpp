#include "tests/Runtime/Storage/AssetBundles/BundleFileFixture.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Archive/ArchiveWriter.h"
#include "Runtime/Storage/AssetBundles/AssetBundleClassRegistration.h"
#include "Runtime/Storage/AssetBundles/AssetBundleManager.h"
#include "Runtime/Storage/FileSystem/AssetBundleFileSystem.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/SerializedFileWriter.h"
#include "tests/Runtime/Storage/Archive/ArchiveFixtures.h"
#include "tests/Runtime/Storage/AssetBundles/AssetBundleTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

TypeRecord BundleTestAsset::s_TypeRecord;
TypeRecord BundleTestScript::s_TypeRecord;
TypeRecord BundleOtherAsset::s_TypeRecord;

namespace
{
void RegisterClass(TypeRecord& record, const TypeRecord* base, ObjectFactoryFunction factory,
                   const char* name, std::int32_t id)
{
    GetTypeRegistry()->Register(DescribeClass(record, base, factory, name, id));
}

// Every object of the object map, for the clean-up between tests.
void DeleteAllMappedObjects()
{
    std::vector<Object*> objects;
    CollectObjectsOfTypeRecord(Object::s_TypeRecord, objects, false);
    for (Object* object : objects)
        DeleteObjectAndFree(object);
}
} // namespace

std::vector<std::int32_t>& BundleTestAsset::Activations()
{
    static std::vector<std::int32_t> activations;
    return activations;
}

void BundleTestAsset::ActivateAfterLoad(std::int32_t)
{
    Activations().push_back(m_Value);
}

void BundleTestScript::ActivateAfterLoad(std::int32_t)
{
    Activations().push_back(-m_Value);
}

template <class TransferFunction>
void BundleTestAsset::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Other, "m_Other");
}

#define DEFINE_BUNDLE_ASSET_TRANSFER(Kind, Transfer)                                               \
    void BundleTestAsset::Kind(Transfer& transfer)                                                 \
    {                                                                                              \
        NamedObject::Kind(transfer);                                                               \
        TransferFields(transfer);                                                                  \
    }
DEFINE_BUNDLE_ASSET_TRANSFER(TransferWrite, StreamWriteTransfer)
DEFINE_BUNDLE_ASSET_TRANSFER(TransferRead, StreamReadTransfer)
DEFINE_BUNDLE_ASSET_TRANSFER(TransferRemapReferences, ReferenceRemapTransfer)
DEFINE_BUNDLE_ASSET_TRANSFER(TransferBuildTypeTree, TypeTreeBuildTransfer)
DEFINE_BUNDLE_ASSET_TRANSFER(TransferReadSwapped, StreamReadSwapTransfer)
DEFINE_BUNDLE_ASSET_TRANSFER(TransferSafeRead, TypeTreeSafeReadTransfer)
#undef DEFINE_BUNDLE_ASSET_TRANSFER

void BundleFileTest::SetUp()
{
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterAssetBundleClasses();
    RegisterClass(BundleTestAsset::s_TypeRecord, &NamedObject::s_TypeRecord,
                  &ProduceInstanceOf<BundleTestAsset>, "BundleTestAsset", 20401);
    RegisterClass(BundleOtherAsset::s_TypeRecord, &BundleTestAsset::s_TypeRecord,
                  &ProduceInstanceOf<BundleOtherAsset>, "BundleOtherAsset", 20402);
    RegisterClass(BundleTestScript::s_TypeRecord, &BundleTestAsset::s_TypeRecord,
                  &ProduceInstanceOf<BundleTestScript>, "QuenixScript", 115);
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    DestroyPersistentManager();
    BundleTestAsset::Activations().clear();

    m_CreatedRegistry = FileSystemInstance() == nullptr;
    FileSystemRegistry::Create();
    char pattern[] = "/tmp/velta-bundle-load-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_Folder = pattern;
}

void BundleFileTest::TearDown()
{
    UnloadLeftoverBundles();
    DeleteAllMappedObjects();
    DestroyPersistentManager();
    DestroyAssetBundleFileSystem();
    std::error_code error;
    std::filesystem::remove_all(m_Folder, error);
    if (m_CreatedRegistry)
        FileSystemRegistry::Destroy();
    CleanupObjectModel();
}

std::string BundleFileTest::BundleFilePath(const std::string& nodeName)
{
    return std::string(ArchiveMountPath(basic_string(nodeName.c_str())).c_str()) + nodeName;
}

std::string BundleFileTest::WriteBundleArchive(const std::string& archiveName,
                                               const std::string& nodeName,
                                               const std::vector<StoredBundleObject>& objects,
                                               const StoredBundleContents& contents,
                                               const ArchiveOptions& options,
                                               std::vector<std::uint8_t>* serializedBytes)
{
    const std::string filePath = BundleFilePath(nodeName);
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t index = manager.InsertFileIndex(filePath.c_str());
    SerializedFileWriter writer(index);
    writer.SetWritesTypeTrees(options.typeTrees);

    std::vector<std::string> externals;
    auto idIn = [&](const std::string& file, std::int64_t localId)
    {
        if (file.empty())
            return manager.InstanceIdOfFileObject(filePath.c_str(), localId);
        if (std::find(externals.begin(), externals.end(), file) == externals.end())
        {
            externals.push_back(file);
            manager.AddExternalReference(index, file.c_str());
            ExternalReference reference;
            reference.pathName = file;
            writer.AddExternalReference(reference);
        }
        return manager.InstanceIdOfFileObject(file.c_str(), localId);
    };

    std::vector<Object*> written;
    for (const StoredBundleObject& stored : objects)
    {
        const std::int32_t id = idIn("", stored.localId);
        const TypeRecord* type =
            stored.kind == StoredBundleObject::kBundle   ? &AssetBundle::s_TypeRecord
            : stored.kind == StoredBundleObject::kScript ? &BundleTestScript::s_TypeRecord
            : stored.kind == StoredBundleObject::kOther  ? &BundleOtherAsset::s_TypeRecord
                                                         : &BundleTestAsset::s_TypeRecord;
        Object* object = ProduceObject(*type, id, kMemBaseObject, kCreateObjectDefault);
        if (auto* bundle = dynamic_cast<AssetBundle*>(object))
        {
            bundle->SetName(contents.bundleName.c_str());
            bundle->SetAssetBundleName(contents.bundleName.c_str());
            bundle->SetRuntimeCompatibility(contents.runtimeCompatibility);
            bundle->SetIsStreamedSceneAssetBundle(contents.streamedScenes);
            dynamic_array<AssetBundleReference> preload;
            for (std::size_t i = 0; i < contents.preload.size(); ++i)
            {
                const std::string file =
                    i < contents.preloadFiles.size() ? contents.preloadFiles[i] : std::string();
                preload.PushBack(AssetBundleReference(idIn(file, contents.preload[i])));
            }
            bundle->SetPreloadTable(preload);
            AssetBundleContainer container;
            for (const StoredBundleContents::Entry& entry : contents.container)
            {
                AssetInfo info;
                info.preloadIndex = entry.preloadIndex;
                info.preloadSize = entry.preloadSize;
                info.asset = AssetBundleReference(idIn(entry.assetFile, entry.assetLocalId));
                container.entries.emplace_back(entry.path.c_str(), info);
            }
            bundle->SetContainer(container);
            std::vector<ConstantString> dependencies(contents.dependencies.size());
            for (std::size_t i = 0; i < dependencies.size(); ++i)
                dependencies[i].Assign(contents.dependencies[i].c_str(), kMemString);
            bundle->SetDependencies(dependencies);
        }
        else if (auto* asset = dynamic_cast<BundleTestAsset*>(object))
        {
            asset->m_Value = stored.value;
            if (stored.otherLocalId != 0)
                asset->m_Other.SetInstanceID(idIn(stored.otherFile, stored.otherLocalId));
        }
        EXPECT_TRUE(writer.AddObject(*object));
        written.push_back(object);
    }
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    writer.Write(bytes);
    for (Object* object : written)
        DeleteObjectAndFree(object);
    DestroyPersistentManager();
    if (serializedBytes != nullptr)
        serializedBytes->assign(bytes.begin(), bytes.end());

    const std::string archivePath = m_Folder + "/" + archiveName;
    if (options.compression == 1 || options.compression == 3)
    {
        // The archive writer compresses plain LZ4 only: LZMA and LZ4HC archives are built
        // block by block.
        std::vector<FixtureBlock> blocks;
        const std::uint64_t chunk = options.streamed ? bytes.size() : options.chunkSize;
        for (std::uint64_t start = 0; start < bytes.size(); start += chunk)
        {
            FixtureBlock block;
            const std::uint64_t end = std::min<std::uint64_t>(bytes.size(), start + chunk);
            block.logical.assign(bytes.begin() + start, bytes.begin() + end);
            block.type = options.compression;
            block.streamed = options.streamed;
            blocks.push_back(block);
        }
        const Bytes archive =
            BuildVeltaFs(blocks, {{0, bytes.size(), kNodeSerializedFile, nodeName}});
        std::ofstream out(archivePath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
        return archivePath;
    }
    ArchiveWriter archive;
    EXPECT_TRUE(archive.Initialize(archivePath.c_str()));
    EXPECT_TRUE(archive.BeginBlock(options.streamed, options.compression, 5, options.chunkSize));
    EXPECT_TRUE(archive.AddData(bytes.data(), bytes.size()));
    EXPECT_TRUE(archive.AddNode(nodeName.c_str(), kNodeSerializedFile, 0, bytes.size()));
    EXPECT_TRUE(archive.Finalize(nullptr));
    return archivePath;
}

std::string
BundleFileTest::WriteRawArchive(const std::string& archiveName,
                                const std::vector<std::pair<std::string, std::uint32_t>>& nodes)
{
    const std::string archivePath = m_Folder + "/" + archiveName;
    ArchiveWriter archive;
    EXPECT_TRUE(archive.Initialize(archivePath.c_str()));
    EXPECT_TRUE(archive.BeginBlock(false, 0, 0, 4096));
    const std::string filler(16 * (nodes.size() + 1), 'x');
    EXPECT_TRUE(archive.AddData(filler.data(), filler.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i)
        EXPECT_TRUE(archive.AddNode(nodes[i].first.c_str(), nodes[i].second, 16 * i, 16));
    EXPECT_TRUE(archive.Finalize(nullptr));
    return archivePath;
}

AssetBundleLoadFromAsyncOperation* BundleFileTest::Open(const std::string& archivePath,
                                                        int* openResult, std::uint32_t crc)
{
    auto* operation = new AssetBundleLoadFromAsyncOperation(archivePath.c_str());
    operation->SetExpectedCrc(crc);
    *openResult = operation->OpenArchive(archivePath.c_str(), 0);
    return operation;
}

AssetBundle* BundleFileTest::Load(const std::string& archivePath, std::int32_t* result,
                                  bool checkCompatibility)
{
    int opened = 0;
    AssetBundleLoadFromAsyncOperation* operation = Open(archivePath, &opened);
    EXPECT_EQ(opened, kAssetBundleOpened);
    if (!checkCompatibility)
        operation->DisableCompatibilityChecks();
    operation->Integrate();
    if (result != nullptr)
        *result = operation->GetResult();
    const std::int32_t id = operation->GetBundleInstanceId();
    operation->Release();
    Object* object = id != 0 ? InstanceIdToObject(id) : nullptr;
    return object != nullptr && object->Is<AssetBundle>() ? static_cast<AssetBundle*>(object)
                                                          : nullptr;
}

bool BundleFileTest::IsMounted() const
{
    return GetAssetBundleFileSystem()->IsRegistered();
}
