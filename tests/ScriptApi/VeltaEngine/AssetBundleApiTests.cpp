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
#include "tests/Support/RaisedScriptException.h"

#include <string>
#include <utility>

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
} // namespace
