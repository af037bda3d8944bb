#include "tests/Runtime/Objects/Scenes/SceneLoadTestFixture.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Scenes/LoadSceneOperation.h"
#include "Runtime/Objects/Scenes/LoadingServices.h"
#include "Runtime/Objects/Scenes/PreloadData.h"
#include "Runtime/Objects/Scenes/PreloadManager.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Archive/ArchiveStorageNode.h"
#include "Runtime/Storage/Archive/ArchiveWriter.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/AssetBundleClassRegistration.h"
#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Storage/FileSystem/AssetBundleFileSystem.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/SerializedFileWriter.h"
#include "tests/Runtime/Storage/AssetBundles/AssetBundleTestSupport.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

TypeRecord SceneProbe::s_TypeRecord;
TypeRecord ProbeRenderSettings::s_TypeRecord;
TypeRecord ProbeMesh::s_TypeRecord;

namespace
{
template <class T>
void Register(const TypeRecord* base, const char* name, std::int32_t id)
{
    GetTypeRegistry()->Register(
        DescribeClass(T::s_TypeRecord, base, &ProduceInstanceOf<T>, name, id));
}

std::string GameObjectName(const Velta::Component& component)
{
    const GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? gameObject->GetName() : "?";
}

void OnLevelWasLoaded(Object* receiver, std::int32_t messageIndex, MessageData& data)
{
    (void)messageIndex;
    const auto& probe = *static_cast<SceneProbe*>(receiver);
    SceneLoadEvents().push_back("level-loaded:" + GameObjectName(probe) + ":" +
                                std::to_string(data.GetData<int>()));
}

void DeleteAllObjects()
{
    std::vector<Object*> objects;
    CollectObjectsOfTypeRecord(Object::s_TypeRecord, objects, false);
    for (Object* object : objects)
        DeleteObjectAndFree(object);
}

Transform* TransformOf(const GameObject& gameObject)
{
    return static_cast<Transform*>(gameObject.QueryTransform());
}
} // namespace

std::vector<std::string>& SceneLoadEvents()
{
    static std::vector<std::string> events;
    return events;
}

void SceneProbe::ActivateAfterLoad(std::int32_t awakeMode)
{
    Component::ActivateAfterLoad(awakeMode);
    const GameObject* gameObject = GetGameObject();
    const Transform* transform = gameObject != nullptr ? TransformOf(*gameObject) : nullptr;
    const bool rootListed = transform != nullptr && transform->GetScene() != nullptr;
    SceneLoadEvents().push_back("awake:" + GameObjectName(*this) + ":" + std::to_string(awakeMode) +
                                ":" + (rootListed ? "1" : "0"));
}

template <class TransferFunction>
void ProbeRenderSettings::TransferMarker(TransferFunction& transfer)
{
    transfer.Transfer(m_Marker, "m_Marker");
}

#define DEFINE_MARKER_TRANSFER(Kind, Transfer)                                                     \
    void ProbeRenderSettings::Kind(Transfer& transfer)                                             \
    {                                                                                              \
        LevelGameManager::Kind(transfer);                                                          \
        TransferMarker(transfer);                                                                  \
    }
DEFINE_MARKER_TRANSFER(TransferWrite, StreamWriteTransfer)
DEFINE_MARKER_TRANSFER(TransferRead, StreamReadTransfer)
DEFINE_MARKER_TRANSFER(TransferRemapReferences, ReferenceRemapTransfer)
DEFINE_MARKER_TRANSFER(TransferBuildTypeTree, TypeTreeBuildTransfer)
DEFINE_MARKER_TRANSFER(TransferReadSwapped, StreamReadSwapTransfer)
DEFINE_MARKER_TRANSFER(TransferSafeRead, TypeTreeSafeReadTransfer)
#undef DEFINE_MARKER_TRANSFER

void ProbeMesh::ActivateAfterLoad(std::int32_t awakeMode)
{
    NamedObject::ActivateAfterLoad(awakeMode);
    SceneLoadEvents().push_back("mesh-awake:" + std::to_string(awakeMode));
}

void SceneProbe::InitializeClass()
{
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnLevelWasLoaded, &OnLevelWasLoaded,
                                                &MessageParameterTypes::Int);
}

void SceneLoadTest::SetUp()
{
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    if (FindTypeByName("PreloadData") == nullptr)
        RegisterPreloadDataClass();
    if (FindTypeByName("AssetBundle") == nullptr)
        RegisterAssetBundleClasses();
    Register<SceneProbe>(&Velta::Component::s_TypeRecord, "SceneProbe", 94001);
    Register<ProbeRenderSettings>(&LevelGameManager::s_TypeRecord, "RenderSettings", 94002);
    Register<ProbeMesh>(&NamedObject::s_TypeRecord, "Mesh", 94003);
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    {
        ScopedLogCapture quiet;
        GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
    }
    GetTypeRegistry()->InitializeAllClasses();
    SceneProbe::InitializeClass();
    GetMessageHandlerRegistry().BuildHandledBits();
    ResolveManagerTypeRecords();
    m_CreatedFileSystem = FileSystemInstance() == nullptr;
    FileSystemRegistry::Create();
    DestroyPersistentManager();
    CreatePersistentManager();
    CreateRuntimeSceneManager();
    GetRuntimeSceneManager()->CreateEmptyActiveScene();
    SceneLoadEvents().clear();

    static std::atomic<int> counter{0};
    m_Folder =
        (std::filesystem::temp_directory_path() /
         ("velta-scene-load-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
            .string();
    std::filesystem::create_directories(m_Folder);

    auto* settings = static_cast<BuildSettings*>(
        ProduceObject(BuildSettings::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    settings->scenes = {"Assets/Scenes/Alpha.velta", "Assets/Scenes/Beta.velta"};
    settings->ActivateAfterLoad(kAwakeCreatedOrReset);
    settings->levelNames = {basic_string(PathInFolder("level0").c_str()),
                            basic_string(PathInFolder("level1").c_str())};
    SetManagerInSlot(kBuildSettingsSlot, settings);
}

void SceneLoadTest::TearDown()
{
    PreloadManager::StopPreloading();
    DestroyPreloadManager();
    GetLoadingServices() = LoadingServices();
    DestroyRuntimeSceneManager();
    GetMessageHandlerRegistry().Clear();
    UnloadLeftoverBundles();
    DeleteAllObjects();
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        SetManagerInSlot(slot, nullptr);
    DestroyPersistentManager();
    DestroyAssetBundleFileSystem();
    if (m_CreatedFileSystem)
        FileSystemRegistry::Destroy();
    ResolveManagerTypeRecords();
    GetTypeRegistry()->CleanupAllClasses();
    CleanupObjectModel();
    std::filesystem::remove_all(m_Folder);
}

std::string SceneLoadTest::PathInFolder(const std::string& fileName) const
{
    return m_Folder + "/" + fileName;
}

dynamic_array<std::uint8_t> SceneLoadTest::SerializeLevel(const std::string& fileName,
                                                          const std::vector<SceneNodeSpec>& nodes,
                                                          bool renderSettings)
{
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t fileIndex = manager.InsertFileIndex(fileName.c_str());
    std::int64_t nextLocalId = 1;
    std::vector<Object*> made;
    auto make = [&](const TypeRecord& record)
    {
        const std::int32_t id = manager.InstanceIdOfFileObject(fileName.c_str(), nextLocalId++);
        Object* object = ProduceObject(record, id, kMemBaseObject, kCreateObjectDefault);
        made.push_back(object);
        return object;
    };

    std::vector<Transform*> transforms;
    for (const SceneNodeSpec& node : nodes)
    {
        auto* gameObject = static_cast<GameObject*>(make(GameObject::s_TypeRecord));
        gameObject->ResetToDefaults();
        gameObject->SetName(node.name.c_str());
        auto* transform = static_cast<Transform*>(make(Transform::s_TypeRecord));
        transform->ResetToDefaults();
        gameObject->AddComponentPair(*transform);
        transform->EnsureHierarchy();
        if (node.parent >= 0)
            transform->SetParent(transforms[static_cast<std::size_t>(node.parent)],
                                 Transform::kLocalValuesStay);
        transforms.push_back(transform);
        if (node.probe)
            gameObject->AddComponentPair(
                *static_cast<Velta::Component*>(make(SceneProbe::s_TypeRecord)));
    }
    // Stored active, so that the loaded game objects come back active.
    for (Transform* transform : transforms)
        transform->GetGameObject()->Activate();
    if (renderSettings)
        static_cast<ProbeRenderSettings*>(make(ProbeRenderSettings::s_TypeRecord))->m_Marker =
            kWrittenRenderSettingsMarker;

    SerializedFileWriter writer(fileIndex);
    for (Object* object : made)
        EXPECT_TRUE(writer.AddObject(*object));
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    writer.Write(bytes);
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        DeleteObjectAndFree(*it);
    SceneLoadEvents().clear();
    return bytes;
}

void SceneLoadTest::WriteLevel(const std::string& name, const std::vector<SceneNodeSpec>& nodes,
                               bool renderSettings)
{
    const dynamic_array<std::uint8_t> bytes =
        SerializeLevel(PathInFolder(name), nodes, renderSettings);
    std::ofstream out(PathInFolder(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good());
}

std::string SceneLoadTest::WriteSceneBundle(const std::string& archiveName,
                                            const std::string& scenePath,
                                            const std::vector<SceneNodeSpec>& nodes)
{
    // The bundle object comes first: the archive's first node names the mount folder.
    const std::string bundleNode = "CAB-scenes";
    const std::string levelNode = "BuildPlayer-" + std::filesystem::path(scenePath).stem().string();
    const std::string mount = ArchiveMountPath(basic_string(bundleNode.c_str())).c_str();
    const std::string bundleFile = mount + bundleNode;

    PersistentManager& manager = GetPersistentManager();
    SerializedFileWriter writer(manager.InsertFileIndex(bundleFile.c_str()));
    auto* bundle = static_cast<AssetBundle*>(ProduceObject(
        AssetBundle::s_TypeRecord, manager.InstanceIdOfFileObject(bundleFile.c_str(), 1),
        kMemBaseObject, kCreateObjectDefault));
    bundle->ResetToDefaults();
    bundle->SetName("scenes");
    bundle->SetAssetBundleName("scenes");
    bundle->SetRuntimeCompatibility(1);
    bundle->SetIsStreamedSceneAssetBundle(true);
    AssetBundleContainer container;
    container.entries.emplace_back(scenePath.c_str(), AssetInfo());
    bundle->SetContainer(container);
    EXPECT_TRUE(writer.AddObject(*bundle));
    dynamic_array<std::uint8_t> bundleBytes(kMemTempAlloc);
    writer.Write(bundleBytes);
    DeleteObjectAndFree(bundle);
    const dynamic_array<std::uint8_t> levelBytes = SerializeLevel(mount + levelNode, nodes, false);

    const std::string archivePath = PathInFolder(archiveName);
    ArchiveWriter archive;
    EXPECT_TRUE(archive.Initialize(archivePath.c_str()));
    EXPECT_TRUE(archive.BeginBlock(false, 0, 0, 4096));
    EXPECT_TRUE(archive.AddData(bundleBytes.data(), bundleBytes.size()));
    EXPECT_TRUE(archive.AddData(levelBytes.data(), levelBytes.size()));
    EXPECT_TRUE(archive.AddNode(bundleNode.c_str(), kNodeSerializedFile, 0, bundleBytes.size()));
    EXPECT_TRUE(archive.AddNode(levelNode.c_str(), kNodeSerializedFile, bundleBytes.size(),
                                levelBytes.size()));
    EXPECT_TRUE(archive.Finalize(nullptr));
    return archivePath;
}

AssetBundle* SceneLoadTest::LoadBundle(const std::string& archivePath)
{
    auto* operation = new AssetBundleLoadFromAsyncOperation(archivePath.c_str());
    EXPECT_EQ(operation->OpenArchive(archivePath.c_str(), 0), kAssetBundleOpened);
    operation->Integrate();
    const std::int32_t id = operation->GetBundleInstanceId();
    operation->Release();
    Object* object = id != 0 ? InstanceIdToObject(id) : nullptr;
    return object != nullptr && object->Is<AssetBundle>() ? static_cast<AssetBundle*>(object)
                                                          : nullptr;
}

std::string SceneLoadTest::WriteMeshFile(const std::string& name)
{
    const std::string path = PathInFolder(name);
    PersistentManager& manager = GetPersistentManager();
    SerializedFileWriter writer(manager.InsertFileIndex(path.c_str()));
    Object* mesh = ProduceObject(ProbeMesh::s_TypeRecord,
                                 manager.InstanceIdOfFileObject(path.c_str(), kMeshLocalId),
                                 kMemBaseObject, kCreateObjectDefault);
    EXPECT_TRUE(writer.AddObject(*mesh));
    EXPECT_TRUE(writer.WriteToFile(path.c_str()));
    DeleteObjectAndFree(mesh);
    return path;
}

std::string SceneLoadTest::WritePreloadFile(const std::string& name, const std::string& meshFile,
                                            const std::vector<std::string>& dependencies)
{
    const std::string path = PathInFolder(name);
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t index = manager.InsertFileIndex(path.c_str());
    SerializedFileWriter writer(index);
    manager.AddExternalReference(index, meshFile.c_str());
    ExternalReference external;
    external.pathName = meshFile;
    writer.AddExternalReference(external);

    auto* preload = static_cast<PreloadData*>(
        ProduceObject(PreloadData::s_TypeRecord, manager.InstanceIdOfFileObject(path.c_str(), 1),
                      kMemBaseObject, kCreateObjectDefault));
    preload->m_Assets.push_back(
        PPtr<Object>(manager.InstanceIdOfFileObject(meshFile.c_str(), kMeshLocalId)));
    for (const std::string& dependency : dependencies)
        preload->m_Dependencies.emplace_back(dependency.c_str());
    EXPECT_TRUE(writer.AddObject(*preload));
    EXPECT_TRUE(writer.WriteToFile(path.c_str()));
    DeleteObjectAndFree(preload);
    return path;
}

bool SceneLoadTest::RunFramesUntil(const std::function<bool()>& condition)
{
    for (int frame = 0; frame < 5000; ++frame)
    {
        if (condition())
            return true;
        PreloadManagerInstance().ProcessQueue();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

bool SceneLoadTest::FinishLoad(LoadSceneOperation* operation)
{
    if (operation == nullptr)
        return false;
    const bool done = RunFramesUntil([&] { return operation->IsDone(); });
    operation->Release();
    return done;
}

std::vector<std::string> SceneLoadTest::RootNames(const VeltaScene& scene)
{
    std::vector<std::string> names;
    const SceneRootList& roots = scene.GetRoots();
    for (const SceneRootLink* link = roots.First(); link != roots.End(); link = link->next)
        names.push_back(link->transform->GetName());
    return names;
}

bool SceneLoadTest::IsAlive(std::int32_t instanceId)
{
    return GetInstanceIdMap()->Find(instanceId) != nullptr;
}
