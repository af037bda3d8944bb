#include "Runtime/Player/ResourceManager.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/SerializedFileWriter.h"
#include "tests/Platform/iOS/TemporaryFolder.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
class TestResourceManager : public ResourceManager
{
public:
    TestResourceManager() : ResourceManager(kMemDefault, kCreateObjectDefault) {}
    ~TestResourceManager() override = default;
};

// The stored form, written by the tests in stored order.
struct StoredResources
{
    std::vector<std::pair<basic_string, PPtr<Object>>> container;
    std::vector<ResourceManagerDependency> dependencies;

    void Add(const char* path, std::int32_t id) { container.emplace_back(path, PPtr<Object>(id)); }
    void Depend(std::int32_t id, std::vector<std::int32_t> on)
    {
        ResourceManagerDependency record;
        record.m_Object = PPtr<Object>(id);
        for (std::int32_t d : on)
            record.m_Dependencies.emplace_back(d);
        dependencies.push_back(record);
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(container, "m_Container");
        transfer.Transfer(dependencies, "m_DependentAssets");
    }
};

dynamic_array<std::uint8_t> WriteStored(StoredResources& stored)
{
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    stored.Transfer(transfer);
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return bytes;
}

void ReadInto(ResourceManager& manager, StoredResources stored)
{
    dynamic_array<std::uint8_t> bytes = WriteStored(stored);
    EXPECT_EQ(ReadObjectBytes(manager, bytes), bytes.size());
}

std::vector<std::int32_t> Ids(ResourceManager::Range range)
{
    std::vector<std::int32_t> ids;
    for (auto it = range.first; it != range.second; ++it)
        ids.push_back(it->second.GetInstanceID());
    return ids;
}

TypeRecord g_ScriptRecord{nullptr, nullptr, "QuenixScript"};
TypeRecord g_TextureRecord{nullptr, nullptr, "Texture2D"};

// Records the loads; ids listed as scripts are QuenixScript records.
class RecordingLoader : public ResourceDependencyLoader
{
public:
    explicit RecordingLoader(std::vector<std::int32_t> scripts)
    {
        for (std::int32_t id : scripts)
            m_Classes[id] = &g_ScriptRecord;
    }
    const TypeRecord* ClassWithoutLoading(std::int32_t id) const override
    {
        const auto found = m_Classes.find(id);
        return found != m_Classes.end() ? found->second : &g_TextureRecord;
    }
    Object* Load(std::int32_t id) override
    {
        loads.push_back(id);
        return nullptr;
    }
    std::vector<std::int32_t> loads;

private:
    std::map<std::int32_t, const TypeRecord*> m_Classes;
};

TEST(ResourceManager, PathQueriesAreLowerCasedAndKeepStoredOrder)
{
    StoredResources stored;
    stored.Add("ui/icon", 10);
    stored.Add("UI/Icon", 12);
    stored.Add("a/b", 14);
    stored.Add("ui/icon", 16);
    stored.Add("ui/icons", 18);
    TestResourceManager manager;
    ReadInto(manager, stored);

    EXPECT_EQ(Ids(manager.FindPathRange("UI/Icon")), (std::vector<std::int32_t>{10, 16}));
    EXPECT_EQ(Ids(manager.FindPathRange("ui/icon")), (std::vector<std::int32_t>{10, 16}));
    EXPECT_TRUE(Ids(manager.FindPathRange("ui/ico")).empty());
    EXPECT_TRUE(Ids(manager.FindPathRange("missing")).empty());
    // The stored upper-case path is never found.
    EXPECT_EQ(Ids(manager.GetContainerRange()), (std::vector<std::int32_t>{12, 14, 10, 16, 18}));

    // A second read replaces the container.
    StoredResources other;
    other.Add("x", 20);
    ReadInto(manager, other);
    EXPECT_EQ(Ids(manager.GetContainerRange()), (std::vector<std::int32_t>{20}));
}

TEST(ResourceManager, ScriptsOfTheClosureLoadFirst)
{
    // A(2) lists B(4) then S(6), a script; B lists S2(8), a script.
    StoredResources stored;
    stored.Depend(4, {8});
    stored.Depend(2, {4, 6});
    TestResourceManager manager;
    ReadInto(manager, stored);
    RecordingLoader loader({6, 8});
    manager.PreloadDependencies(2, loader);
    // The second pass loads B, descends into it (S2), then S.
    EXPECT_EQ(loader.loads, (std::vector<std::int32_t>{8, 6, 4, 8, 6}));
}

TEST(ResourceManager, RecordsAreSortedAndCyclesEnd)
{
    StoredResources stored;
    stored.Depend(9, {3});
    stored.Depend(3, {9, 5});
    stored.Depend(5, {});
    TestResourceManager manager;
    ReadInto(manager, stored);
    const auto& records = manager.GetDependentAssets();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].m_Object.GetInstanceID(), 3);
    EXPECT_EQ(records[1].m_Object.GetInstanceID(), 5);
    EXPECT_EQ(records[2].m_Object.GetInstanceID(), 9);

    RecordingLoader loader({});
    manager.PreloadDependencies(9, loader);
    // Second pass only (no scripts): 3, then 3's dependencies 9 and 5; 9 is not expanded again.
    EXPECT_EQ(loader.loads, (std::vector<std::int32_t>{3, 9, 5}));

    RecordingLoader none({});
    manager.PreloadDependencies(77, none);
    EXPECT_TRUE(none.loads.empty());
}

// Stand-ins for a script record and a texture, registered under their class names.
template <int kId>
class StoredClass : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;
    StoredClass(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

protected:
    ~StoredClass() override = default;
};
template <int kId>
TypeRecord StoredClass<kId>::s_TypeRecord;
using StoredScript = StoredClass<115>;
using StoredTexture = StoredClass<28>;

template <class T>
void RegisterStoredClass(const char* name, int id)
{
    GetTypeRegistry()->Register(DescribeClass(T::s_TypeRecord, &NamedObject::s_TypeRecord,
                                              &ProduceInstanceOf<T>, name, id));
}

// The engine's own loader asks the persistent manager for the class of an object that is not
// loaded yet, so an unloaded script record still loads in the first pass.
class ResourceManagerFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterStoredClass<StoredScript>("QuenixScript", 115);
        RegisterStoredClass<StoredTexture>("Texture2D", 28);
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        DestroyPersistentManager();
        m_CreatedFileSystem = FileSystemInstance() == nullptr;
        FileSystemRegistry::Create();
    }
    void TearDown() override
    {
        DestroyPersistentManager();
        if (m_CreatedFileSystem)
            FileSystemRegistry::Destroy();
        CleanupObjectModel();
    }

    // A file holding a texture (local id 1) and a script record (local id 2).
    std::string WriteFile()
    {
        const std::string path = m_Folder.Path() + "/resources.assets";
        PersistentManager& manager = GetPersistentManager();
        SerializedFileWriter writer(manager.InsertFileIndex(path.c_str()));
        std::vector<Object*> written;
        const TypeRecord* types[] = {&StoredTexture::s_TypeRecord, &StoredScript::s_TypeRecord};
        for (std::int64_t localId = 1; localId <= 2; ++localId)
        {
            const std::int32_t id = manager.InstanceIdOfFileObject(path.c_str(), localId);
            Object* object =
                ProduceObject(*types[localId - 1], id, kMemBaseObject, kCreateObjectDefault);
            EXPECT_TRUE(writer.AddObject(*object));
            written.push_back(object);
        }
        EXPECT_TRUE(writer.WriteToFile(path.c_str()));
        for (Object* object : written)
            DeleteObjectAndFree(object);
        DestroyPersistentManager();
        return path;
    }

    TemporaryFolder m_Folder;
    bool m_CreatedFileSystem = false;
};

TEST_F(ResourceManagerFileTest, ClassOfAnUnloadedObjectComesFromItsFile)
{
    const std::string path = WriteFile();
    PersistentManager& persistent = GetPersistentManager();
    const std::int32_t texture = persistent.PathAndLocalIdToInstanceId(path, 1);
    const std::int32_t script = persistent.PathAndLocalIdToInstanceId(path, 2);
    ASSERT_EQ(GetInstanceIdMap()->Find(script), nullptr);

    ResourceDependencyLoader loader;
    EXPECT_EQ(loader.ClassWithoutLoading(script), &StoredScript::s_TypeRecord);
    EXPECT_EQ(loader.ClassWithoutLoading(texture), &StoredTexture::s_TypeRecord);
    EXPECT_EQ(GetInstanceIdMap()->Find(script), nullptr);
    EXPECT_EQ(loader.ClassWithoutLoading(123456), nullptr);
}

TEST(ResourceManager, TypeTreeAndTypeCheckedRead)
{
    StoredResources stored;
    stored.Add("b", 4);
    stored.Add("a", 2);
    stored.Depend(4, {2});
    TestResourceManager source;
    ReadInto(source, stored);

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
    BuildTypeTreeUnderRoot(source, build);
    const TypeTreeIterator container = tree.Root().FirstChild();
    EXPECT_STREQ(container.Name(), "m_Container");
    EXPECT_STREQ(container.Type(), "map");
    EXPECT_STREQ(tree.Root().FindChildByPath("m_Container.Array.data").Type(), "pair");
    EXPECT_STREQ(container.Next().Name(), "m_DependentAssets");
    EXPECT_STREQ(tree.Root().FindChildByPath("m_DependentAssets.Array.data").Type(),
                 "ResourceManager_Dependency");

    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source);
    TestResourceManager copy;
    SafeReadObjectBytes(copy, tree, bytes);
    EXPECT_EQ(Ids(copy.GetContainerRange()), (std::vector<std::int32_t>{2, 4}));
    ASSERT_EQ(copy.GetDependentAssets().size(), 1u);
    EXPECT_EQ(copy.GetDependentAssets()[0].m_Dependencies[0].GetInstanceID(), 2);
}
} // namespace
