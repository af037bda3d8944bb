#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/AssetBundleClassRegistration.h"
#include "Runtime/Objects/Scenes/PreloadManager.h"
#include "Runtime/Scripting/InternalCalls/AsyncOperationInternalCalls.h"
#include "Runtime/Storage/AssetBundles/AssetBundleLoadAssetOperation.h"
#include "ScriptApi/VeltaEngine/AssetBundle.h"
#include "ScriptApi/VeltaEngine/AssetBundleRequest.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "Platform/Quenix/Reflection.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Quenix/TextAsset.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Storage/Archive/ArchiveStorageNode.h"
#include "Runtime/Storage/Archive/ArchiveWriter.h"
#include "Runtime/Storage/AssetBundles/AssetBundleManager.h"
#include "Runtime/Storage/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Storage/FileSystem/AssetBundleFileSystem.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/SerializedFileWriter.h"
#include "ScriptApi/VeltaEngine/TextAsset.h"
#include "tests/Support/RaisedScriptException.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Quenix::Literals;
using Quenix::Ref;
using ScriptBundle = VeltaEngine::AssetBundle;
using Raised = std::pair<std::string, std::string>;

class AssetBundleApiTest : public ScriptingBridgeTest
{
protected:
    void RegisterFixtureClasses() override { RegisterAssetBundleClasses(); }

    Ref<ScriptBundle> MakeBundle(bool streamedScenes)
    {
        auto* bundle = static_cast<AssetBundle*>(
            ProduceObject(AssetBundle::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        bundle->SetIsStreamedSceneAssetBundle(streamedScenes);
        return Ref<ScriptBundle>(static_cast<ScriptBundle*>(GetOrCreateManagedWrapper(bundle)));
    }
    static Quenix::Object* GameObjectType() { return VeltaEngine::TypeObjectOf<VeltaEngine::GameObject>(); }
};

TEST_F(AssetBundleApiTest, AStreamedSceneBundleRefusesAssetLoads)
{
    Ref<ScriptBundle> scenes = MakeBundle(true);
    const Raised refused("InvalidOperationException", "This method cannot be used on a streamed scene AssetBundle.");
    EXPECT_EQ(RaisedBy([&] { scenes->LoadAssetOfType("Ball"_qs, GameObjectType()); }), refused);
    EXPECT_EQ(RaisedBy([&] { scenes->LoadAllAssetsOfType(GameObjectType()); }), refused);
}

TEST_F(AssetBundleApiTest, AnEmptyBundleHasNoAssetOfAnyName)
{
    Ref<ScriptBundle> bundle = MakeBundle(false);
    EXPECT_EQ(bundle->LoadAssetOfType("Ball"_qs, GameObjectType()).Get(), nullptr);
    Quenix::Array<Ref<VeltaEngine::Object>> all = bundle->LoadAllAssetsOfType(GameObjectType());
    ASSERT_FALSE(all.IsNull());
    EXPECT_EQ(all.Length(), 0);
}

TEST_F(AssetBundleApiTest, ArgumentsAreCheckedBeforeTheEngineIsAsked)
{
    Ref<ScriptBundle> bundle = MakeBundle(true);
    EXPECT_EQ(RaisedBy([&] { bundle->LoadAssetOfType(nullptr, nullptr); }).first, "ArgumentNullException");
    EXPECT_EQ(RaisedBy([&] { bundle->LoadAssetOfType(""_qs, nullptr); }).first, "ArgumentException");
    EXPECT_EQ(RaisedBy([&] { bundle->LoadAssetOfType("Ball"_qs, nullptr); }).first, "ArgumentNullException");
    EXPECT_EQ(RaisedBy([&] { bundle->LoadAllAssetsOfType(nullptr); }).first, "ArgumentNullException");
}

TEST_F(AssetBundleApiTest, ANullOrDestroyedBundleRaisesNullReference)
{
    Ref<ScriptBundle> bundle = MakeBundle(false);
    DeleteObjectAndFree(ManagedObjectNativePointer(bundle.Get()));
    EXPECT_EQ(RaisedBy([&] { bundle->LoadAssetOfType("Ball"_qs, GameObjectType()); }).first,
              "NullReferenceException");
    Ref<ScriptBundle> unbound = Quenix::New<ScriptBundle>();
    EXPECT_EQ(RaisedBy([&] { unbound->Unload(false); }).first, "NullReferenceException");
}

TEST_F(AssetBundleApiTest, AFileThatIsNoBundleLoadsAsNullWithTheLoadersMessage)
{
    EXPECT_EQ(ScriptBundle::LoadFromFilePath("/nonexistent/velta/bundle"_qs).Get(), nullptr);
    bool named = false;
    for (const LoggedEntry& entry : Logged())
        named = named || entry.text.find("/nonexistent/velta/bundle") != std::string::npos;
    EXPECT_TRUE(named);
}
// The asset getters of a request finish the queued load first; a bundle without the name gives
// no asset and an empty array.
TEST_F(AssetBundleApiTest, ARequestFinishesItsQueuedLoadBeforeAnswering)
{
    Ref<ScriptBundle> bundle = MakeBundle(false);
    struct Case
    {
        const char* what;
        bool all;
    };
    for (const Case& c : {Case{"the asset", false}, Case{"all assets", true}})
    {
        SCOPED_TRACE(c.what);
        auto* operation = new AssetBundleLoadAssetOperation(ManagedObjectNativePointer(bundle.Get())->GetInstanceID(),
                                                            "ball", &Object::s_TypeRecord,
                                                            GetCoreScriptingClasses().object);
        operation->Retain(); // ours, beside the queue's and the request's
        PreloadManagerInstance().Enqueue(*operation);
        Ref<VeltaEngine::AssetBundleRequest> request(static_cast<VeltaEngine::AssetBundleRequest*>(
            WrapAsyncOperationAs(operation, GetCoreScriptingClasses().assetBundleRequest).Get()));
        ASSERT_NE(request.Get(), nullptr);
        EXPECT_FALSE(operation->IsDone());
        if (c.all)
        {
            Quenix::Array<Ref<VeltaEngine::Object>> assets = request->get_allAssets();
            ASSERT_FALSE(assets.IsNull());
            EXPECT_EQ(assets.Length(), 0);
        }
        else
            EXPECT_EQ(request->get_asset().Get(), nullptr);
        EXPECT_TRUE(operation->IsDone());
        operation->Release();
    }
    PreloadManagerInstance().Stop();
}

TEST_F(AssetBundleApiTest, ARequestWithoutAnEngineOperationRaisesNullReference)
{
    Ref<VeltaEngine::AssetBundleRequest> request = Quenix::New<VeltaEngine::AssetBundleRequest>();
    EXPECT_EQ(RaisedBy([&] { request->get_asset(); }), Raised("NullReferenceException", "GetRef"));
    EXPECT_EQ(RaisedBy([&] { request->get_allAssets(); }).first, "NullReferenceException");
}

// A bundle loaded from an archive file: under the name "ball" it holds a text asset and a game
// object, so that what a request answers depends on the type it was made for.
class FileBundleRequestTest : public ScriptingBridgeTest
{
protected:
    void RegisterFixtureClasses() override
    {
        RegisterAssetBundleClasses();
        GetTypeRegistry()->Register(
            DescribeClass<TextAsset>(&NamedObject::s_TypeRecord, &ProduceInstanceOf<TextAsset>, "TextAsset", 49));
    }

    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        if (HasFatalFailure())
            return;
        m_CreatedRegistry = FileSystemInstance() == nullptr;
        FileSystemRegistry::Create();
        char pattern[] = "/tmp/velta-script-bundle-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        m_Bundle = LoadBundle(WriteArchive());
        ASSERT_NE(m_Bundle, nullptr);
    }

    void TearDown() override
    {
        if (m_Bundle != nullptr)
            UnloadAssetBundle(m_Bundle, true);
        PreloadManagerInstance().Stop();
        DestroyAssetBundleFileSystem();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
        if (m_CreatedRegistry)
            FileSystemRegistry::Destroy();
        ScriptingBridgeTest::TearDown();
    }

    // The serialized file {1: the bundle, 2: text asset "ball", 3: game object "ball"} as the
    // only node of an uncompressed archive.
    std::string WriteArchive()
    {
        const std::string node = "CAB-scriptrequests";
        const std::string filePath = std::string(ArchiveMountPath(basic_string(node.c_str())).c_str()) + node;
        PersistentManager& manager = GetPersistentManager();
        SerializedFileWriter writer(manager.InsertFileIndex(filePath.c_str()));
        auto idOf = [&](std::int64_t localId) { return manager.InstanceIdOfFileObject(filePath.c_str(), localId); };

        auto* text = static_cast<TextAsset*>(ProduceObject(TextAsset::s_TypeRecord, idOf(2), kMemBaseObject, kCreateObjectDefault));
        text->SetName("ball");
        text->SetText(basic_string("pitch"));
        auto* object = static_cast<GameObject*>(ProduceObject(GameObject::s_TypeRecord, idOf(3), kMemBaseObject, kCreateObjectDefault));
        object->SetName("ball");
        auto* bundle = static_cast<AssetBundle*>(ProduceObject(AssetBundle::s_TypeRecord, idOf(1), kMemBaseObject, kCreateObjectDefault));
        bundle->SetName("requests");
        bundle->SetAssetBundleName("requests");
        bundle->SetRuntimeCompatibility(1);
        dynamic_array<AssetBundleReference> preload;
        preload.PushBack(AssetBundleReference(idOf(2)));
        preload.PushBack(AssetBundleReference(idOf(3)));
        bundle->SetPreloadTable(preload);
        AssetBundleContainer container;
        for (std::int32_t i = 0; i < 2; ++i)
        {
            AssetInfo info;
            info.preloadIndex = i;
            info.preloadSize = 1;
            info.asset = AssetBundleReference(idOf(2 + i));
            container.entries.emplace_back("ball", info);
        }
        bundle->SetContainer(container);
        for (Object* stored : std::initializer_list<Object*>{bundle, text, object})
            EXPECT_TRUE(writer.AddObject(*stored));
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        writer.Write(bytes);
        for (Object* stored : std::initializer_list<Object*>{bundle, text, object})
            DeleteObjectAndFree(stored);
        DestroyPersistentManager();

        const std::string archivePath = m_Folder + "/requests.bundle";
        ArchiveWriter archive;
        EXPECT_TRUE(archive.Initialize(archivePath.c_str()));
        EXPECT_TRUE(archive.BeginBlock(false, 0, 0, 4096));
        EXPECT_TRUE(archive.AddData(bytes.data(), bytes.size()));
        EXPECT_TRUE(archive.AddNode(node.c_str(), kNodeSerializedFile, 0, bytes.size()));
        EXPECT_TRUE(archive.Finalize(nullptr));
        return archivePath;
    }

    static AssetBundle* LoadBundle(const std::string& archivePath)
    {
        Ref<ScriptBundle> bundle = ScriptBundle::LoadFromFilePath(Quenix::StringFromUtf8(archivePath.c_str()));
        return bundle.Get() != nullptr ? static_cast<AssetBundle*>(ManagedObjectNativePointer(bundle.Get())) : nullptr;
    }

    // A queued load of "ball" for the script type (its native class when `nativeFilter`, else
    // any class) wrapped as the script's request.
    Ref<VeltaEngine::AssetBundleRequest> Request(Quenix::Object* type, bool nativeFilter)
    {
        const auto* scriptClass = static_cast<const ScriptingClass*>(Quenix::ClassFromType(type));
        auto* operation = new AssetBundleLoadAssetOperation(
            m_Bundle->GetInstanceID(), "ball",
            nativeFilter ? FindNativeTypeForScriptClass(scriptClass) : &Object::s_TypeRecord, scriptClass);
        PreloadManagerInstance().Enqueue(*operation);
        Ref<VeltaEngine::AssetBundleRequest> request(static_cast<VeltaEngine::AssetBundleRequest*>(
            WrapAsyncOperationAs(operation, GetCoreScriptingClasses().assetBundleRequest).Get()));
        return request;
    }

    std::string m_Folder;
    bool m_CreatedRegistry = false;
    AssetBundle* m_Bundle = nullptr;
};

TEST_F(FileBundleRequestTest, ARequestAnswersOnlyAssetsOfItsType)
{
    struct Case
    {
        const char* what;
        Quenix::Object* type;
        bool nativeFilter;
        const TypeRecord* expected; // null: no asset
    };
    const Case cases[] = {
        {"text asset, filtered by the loader", VeltaEngine::TypeObjectOf<VeltaEngine::TextAsset>(), true,
         &TextAsset::s_TypeRecord},
        {"text asset, filtered by the request", VeltaEngine::TypeObjectOf<VeltaEngine::TextAsset>(), false,
         &TextAsset::s_TypeRecord},
        {"game object, filtered by the loader", VeltaEngine::TypeObjectOf<VeltaEngine::GameObject>(), true, &GameObject::s_TypeRecord},
        {"game object, filtered by the request", VeltaEngine::TypeObjectOf<VeltaEngine::GameObject>(), false, &GameObject::s_TypeRecord},
        {"a bundle, of which there is none by that name", VeltaEngine::TypeObjectOf<ScriptBundle>(), false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<VeltaEngine::AssetBundleRequest> request = Request(c.type, c.nativeFilter);
        ASSERT_NE(request.Get(), nullptr);
        Ref<VeltaEngine::Object> asset = request->get_asset();
        Quenix::Array<Ref<VeltaEngine::Object>> all = request->get_allAssets();
        ASSERT_FALSE(all.IsNull());
        if (c.expected == nullptr)
        {
            EXPECT_EQ(asset.Get(), nullptr);
            EXPECT_EQ(all.Length(), 0);
            continue;
        }
        ASSERT_NE(asset.Get(), nullptr);
        Object* native = ManagedObjectNativePointer(asset.Get());
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(native->GetTypeRecord(), c.expected);
        EXPECT_STREQ(native->GetName(), "ball");
        ASSERT_EQ(all.Length(), 1);
        EXPECT_EQ(all[0].Get(), asset.Get());
    }
    // The text came from the file.
    Ref<VeltaEngine::Object> text = Request(VeltaEngine::TypeObjectOf<VeltaEngine::TextAsset>(), true)->get_asset();
    ASSERT_NE(text.Get(), nullptr);
    EXPECT_EQ(static_cast<TextAsset*>(ManagedObjectNativePointer(text.Get()))->GetText(), "pitch");
}
} // namespace
