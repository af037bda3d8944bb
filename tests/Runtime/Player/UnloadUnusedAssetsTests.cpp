#include "Runtime/Player/UnloadUnusedAssets.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Object.h"

#include "Runtime/Core/Log/ConsolePrint.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Storage/AssetBundles/AssetBundleClassRegistration.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace UnloadTests
{
// A script object that wraps an engine object.
class AssetHandle final : public Quenix::BoundObject
{
    QUENIX_CLASS(AssetHandle, Quenix::BoundObject);

public:
    AssetHandle() = default;
};

const Quenix::ClassInfo& AssetHandle::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<AssetHandle>("UnloadTests", "AssetHandle");
    return info;
}
} // namespace UnloadTests

namespace
{
using UnloadTests::AssetHandle;

// An asset that may refer to one other object.
class TestAsset final : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;
    using NamedObject::NamedObject;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override
    {
        NamedObject::TransferRemapReferences(transfer);
        transfer.TransferInstanceId(m_Other);
    }

    std::int32_t m_Other = 0;

protected:
    ~TestAsset() override = default;
};
TypeRecord TestAsset::s_TypeRecord;

// A scene component that refers to an asset.
class TestAssetUser final : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;
    using Velta::Component::Component;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override
    {
        Velta::Component::TransferRemapReferences(transfer);
        transfer.TransferInstanceId(m_Asset);
    }

    std::int32_t m_Asset = 0;

protected:
    ~TestAssetUser() override = default;
};
TypeRecord TestAssetUser::s_TypeRecord;

template <class T>
void RegisterTestClass(const TypeRecord& base, const char* name, std::int32_t id)
{
    GetTypeRegistry()->Register(
        DescribeClass(T::s_TypeRecord, &base, &ProduceInstanceOf<T>, name, id, sizeof(T)));
}

void DeleteAllObjects()
{
    std::vector<Object*> objects;
    CollectObjectsOfTypeRecord(Object::s_TypeRecord, objects, false);
    for (Object* object : objects)
        DeleteObjectAndFree(object);
}

class UnloadUnusedAssetsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterAssetBundleClasses();
        RegisterTestClass<TestAsset>(NamedObject::s_TypeRecord, "TestAsset", 91201);
        RegisterTestClass<TestAssetUser>(Velta::Component::s_TypeRecord, "TestAssetUser", 91202);
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }
    void TearDown() override
    {
        DeleteAllObjects();
        CleanupObjectModel();
    }

    template <class T>
    static T* Make(const TypeRecord& type)
    {
        return static_cast<T*>(ProduceObject(type, 0, kMemBaseObject, kCreateObjectDefault));
    }
    // An asset as loaded from a file.
    static TestAsset* MakeAsset()
    {
        TestAsset* asset = Make<TestAsset>(TestAsset::s_TypeRecord);
        asset->SetIsPersistent(true);
        return asset;
    }
    // A scene game object with a component that refers to the asset.
    static TestAssetUser* MakeSceneUser(const Object* asset)
    {
        GameObject* gameObject = Make<GameObject>(GameObject::s_TypeRecord);
        TestAssetUser* user = Make<TestAssetUser>(TestAssetUser::s_TypeRecord);
        gameObject->AddComponentPair(*user);
        user->m_Asset = asset != nullptr ? asset->GetInstanceID() : 0;
        return user;
    }
    static bool IsLoaded(std::int32_t instanceId)
    {
        return GetInstanceIdMap()->Find(instanceId) != nullptr;
    }

    static void Collect()
    {
        ScopedLogCapture quiet;
        UnloadUnusedAssets(false);
    }
};

TEST_F(UnloadUnusedAssetsTest, AssetReferencedBySceneComponentSurvivesUntilTheComponentGoes)
{
    TestAsset* used = MakeAsset();
    const std::int32_t usedId = used->GetInstanceID();
    const std::int32_t unusedId = MakeAsset()->GetInstanceID();
    TestAssetUser* user = MakeSceneUser(used);

    Collect();
    EXPECT_TRUE(IsLoaded(usedId));
    EXPECT_FALSE(IsLoaded(unusedId));

    user->m_Asset = 0;
    Collect();
    EXPECT_FALSE(IsLoaded(usedId));
}

TEST_F(UnloadUnusedAssetsTest, ReferencesAreFollowedFromAssetToAsset)
{
    TestAsset* first = MakeAsset();
    TestAsset* second = MakeAsset();
    TestAsset* third = MakeAsset();
    first->m_Other = second->GetInstanceID();
    second->m_Other = third->GetInstanceID();
    // A cycle among unused assets keeps none of them.
    TestAsset* loopA = MakeAsset();
    TestAsset* loopB = MakeAsset();
    loopA->m_Other = loopB->GetInstanceID();
    loopB->m_Other = loopA->GetInstanceID();
    const std::int32_t loopIds[] = {loopA->GetInstanceID(), loopB->GetInstanceID()};
    MakeSceneUser(first);

    Collect();
    EXPECT_TRUE(IsLoaded(first->GetInstanceID()));
    EXPECT_TRUE(IsLoaded(second->GetInstanceID()));
    EXPECT_TRUE(IsLoaded(third->GetInstanceID()));
    for (std::int32_t id : loopIds)
        EXPECT_FALSE(IsLoaded(id));
}

TEST_F(UnloadUnusedAssetsTest, KeptObjectsSurviveUnreferenced)
{
    TestAsset* dontUnload = MakeAsset();
    dontUnload->SetHideFlags(1u << 5);
    TestAsset* heldByKept = MakeAsset();
    dontUnload->m_Other = heldByKept->GetInstanceID();
    Object* bundle =
        ProduceObject(*FindTypeByName("AssetBundle"), 0, kMemBaseObject, kCreateObjectDefault);
    bundle->SetIsPersistent(true);
    // Scene objects are the scene's business, not the collector's.
    TestAssetUser* user = MakeSceneUser(nullptr);

    Collect();
    EXPECT_TRUE(IsLoaded(dontUnload->GetInstanceID()));
    EXPECT_TRUE(IsLoaded(heldByKept->GetInstanceID()));
    EXPECT_TRUE(IsLoaded(bundle->GetInstanceID()));
    EXPECT_TRUE(IsLoaded(user->GetInstanceID()));
    EXPECT_TRUE(IsLoaded(user->GetGameObject()->GetInstanceID()));
}

// A script object that wraps an asset keeps it only when the run includes script references,
// and the asset goes with the last script object that wraps it.
TEST_F(UnloadUnusedAssetsTest, AssetsWrappedByLiveScriptObjectsSurviveARunWithScriptReferences)
{
    TestAsset* wrapped = MakeAsset();
    const std::int32_t wrappedId = wrapped->GetInstanceID();
    const std::int32_t unwrappedId = MakeAsset()->GetInstanceID();
    Quenix::Ref<AssetHandle> handle = Quenix::New<AssetHandle>();
    handle->m_NativeObject = wrapped;
    {
        ScopedLogCapture quiet;
        UnloadUnusedAssets(true);
    }
    EXPECT_TRUE(IsLoaded(wrappedId));
    EXPECT_FALSE(IsLoaded(unwrappedId));

    handle = nullptr;
    {
        ScopedLogCapture quiet;
        UnloadUnusedAssets(true);
    }
    EXPECT_FALSE(IsLoaded(wrappedId));
}

std::string g_ConsoleText;

int CaptureConsole(int, const char* format, va_list arguments)
{
    char line[1024];
    std::vsnprintf(line, sizeof(line), format, arguments);
    g_ConsoleText += line;
    return 0;
}

TEST_F(UnloadUnusedAssetsTest, ReportsWhatWasUnloaded)
{
    MakeAsset();
    MakeAsset();
    g_ConsoleText.clear();
    SetConsolePrintOverride(&CaptureConsole);
    UnloadUnusedAssets(false);
    SetConsolePrintOverride(nullptr);
    EXPECT_NE(g_ConsoleText.find(
                  "Unloading 2 unused Assets to reduce memory usage. Loaded Objects now: 0."),
              std::string::npos)
        << g_ConsoleText;
    EXPECT_NE(g_ConsoleText.find("MarkObjects: "), std::string::npos) << g_ConsoleText;
}
} // namespace
