#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Quenix/TextAsset.h"
#include "Runtime/Scripting/InternalCalls/ResourcesInternalCalls.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "ScriptApi/VeltaEngine/Resources.h"
#include "ScriptApi/VeltaEngine/TextAsset.h"
#include "ScriptApi/VeltaEngine/Transform.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "Runtime/Textures/AsyncLoadTracker.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using namespace Quenix::Literals;
using Quenix::Ref;

// The resource table's stored form, read into a manager as a loaded file would be.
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

// Resources: "tables/teams" (a text asset), "prefabs/ball" (a game object), "ui" and
// "ui/button" (text assets), "uikit/button" (a text asset).
class ResourcesApiTest : public ScriptingBridgeTest
{
protected:
    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        m_Teams = MakeText("Teams", std::string("Red\nBlue\0tail", 14));
        m_Ball = MakeGameObject("Ball");
        m_Ui = MakeText("UI", "ui");
        m_Button = MakeText("Button", "button");
        m_KitButton = MakeText("KitButton", "kit");
        Install({{"tables/teams", m_Teams},
                 {"prefabs/ball", m_Ball},
                 {"ui", m_Ui},
                 {"ui/button", m_Button},
                 {"uikit/button", m_KitButton}});
    }

    void RegisterFixtureClasses() override
    {
        // Only the text asset of the script-asset classes: the behaviour class's message hooks
        // would outlive the suite.
        ClassRegistrationDescriptor textAsset = DescribeClass<TextAsset>(
            &NamedObject::s_TypeRecord, &ProduceInstanceOf<TextAsset>, "TextAsset", 49);
        GetTypeRegistry()->Register(textAsset);
        RegisterResourceManagerClass();
    }

    void TearDown() override
    {
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        if (m_Resources != nullptr)
            DeleteObjectAndFree(m_Resources);
        ScriptingBridgeTest::TearDown();
    }

    TextAsset* MakeText(const char* name, const std::string& content)
    {
        auto* asset = static_cast<TextAsset*>(
            ProduceObject(TextAsset::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        asset->SetName(name);
        asset->SetText(basic_string(content.data(), content.size(), kMemString));
        return asset;
    }

    void Install(std::vector<std::pair<const char*, Object*>> entries)
    {
        StoredResources stored;
        for (const auto& [path, object] : entries)
            stored.container.emplace_back(path, PPtr<Object>(object));
        dynamic_array<std::uint8_t> bytes(kMemTest);
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(writer);
        stored.Transfer(transfer);
        ASSERT_TRUE(transfer.GetCachedWriter().CompleteWriting());
        m_Resources = static_cast<ResourceManager*>(
            ProduceObject(ResourceManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        ReadObjectBytes(*m_Resources, bytes);
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
    }

    static Object* Native(const Ref<VeltaEngine::Object>& wrapper)
    {
        return ManagedObjectNativePointer(wrapper.Get());
    }
    static std::vector<Object*> Natives(const Quenix::Array<Ref<VeltaEngine::Object>>& array)
    {
        std::vector<Object*> natives;
        for (const Ref<VeltaEngine::Object>& element : array)
            natives.push_back(Native(element));
        return natives;
    }

    ResourceManager* m_Resources = nullptr;
    TextAsset* m_Teams = nullptr;
    GameObject* m_Ball = nullptr;
    TextAsset* m_Ui = nullptr;
    TextAsset* m_Button = nullptr;
    TextAsset* m_KitButton = nullptr;
};

TEST_F(ResourcesApiTest, LoadFindsThePathWhateverItsCaseAndSlashes)
{
    using VeltaEngine::Resources;
    EXPECT_EQ(Native(Resources::Load("tables/teams"_qs)), m_Teams);
    EXPECT_EQ(Native(Resources::Load("Tables\\TEAMS"_qs)), m_Teams);
    EXPECT_EQ(Native(Resources::Load<VeltaEngine::TextAsset>("tables/teams"_qs)), m_Teams);
    EXPECT_EQ(Resources::Load("tables/team"_qs).Get(), nullptr);
    // A game object is not a text asset.
    EXPECT_EQ(Resources::Load<VeltaEngine::TextAsset>("prefabs/ball"_qs).Get(), nullptr);
}

TEST_F(ResourcesApiTest, LoadOfAGameObjectAskedForAComponentGivesItsComponent)
{
    using VeltaEngine::Resources;
    Ref<VeltaEngine::Transform> transform = Resources::Load<VeltaEngine::Transform>("Prefabs/Ball"_qs);
    ASSERT_NE(transform.Get(), nullptr);
    EXPECT_EQ(Native(Ref<VeltaEngine::Object>(transform.Get())), m_Ball->QueryTransform());
    EXPECT_EQ(Native(Resources::Load("prefabs/ball"_qs)), m_Ball);
}

TEST_F(ResourcesApiTest, LoadAllTakesTheFolderAndWhatLiesBelowIt)
{
    using VeltaEngine::Resources;
    struct Case
    {
        const char* folder;
        std::vector<Object*> expected;
    };
    const std::vector<Case> cases = {
        {"ui", {m_Ui, m_Button}},
        {"UI/", {m_Button}},
        {"ui/button", {m_Button}},
        {"uik", {}},
        {"", {m_Ball, m_Teams, m_Ui, m_Button, m_KitButton}},
        {"missing", {}},
    };
    for (const Case& c : cases)
    {
        Quenix::Array<Ref<VeltaEngine::Object>> found = Resources::LoadAll(Quenix::StringFromUtf8(c.folder));
        ASSERT_FALSE(found.IsNull()) << c.folder;
        EXPECT_EQ(Natives(found), c.expected) << c.folder;
    }
    EXPECT_EQ(Natives(Resources::LoadAll(""_qs, VeltaEngine::TypeObjectOf<VeltaEngine::Transform>())),
              std::vector<Object*>{m_Ball->QueryTransform()});
}

TEST(ResourcePathFolder, MatchesAtASlashBoundaryOnly)
{
    struct Case
    {
        const char* stored;
        const char* folder;
        bool matches;
    };
    const Case cases[] = {
        {"ui", "ui", true},       {"ui/menu", "ui", true},  {"uiextra", "ui", false},
        {"ui/menu", "UI/", true}, {"anything", "", true},   {"u", "ui", false},
        {"UI/x", "ui", true},     {"ui", "ui/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResourcePathIsInFolder(c.stored, std::strlen(c.stored), c.folder, std::strlen(c.folder)), c.matches)
            << c.stored << " in " << c.folder;
}

TEST_F(ResourcesApiTest, NullArgumentsRaiseTheNamedExceptions)
{
    using VeltaEngine::Resources;
    using Raised = std::pair<std::string, std::string>;
    EXPECT_EQ(RaisedBy([] { Resources::Load("tables/teams"_qs, nullptr); }),
              Raised("NullReferenceException", "(null)"));
    EXPECT_EQ(RaisedBy([] { Resources::LoadAll(nullptr, VeltaEngine::TypeObjectOf<VeltaEngine::Object>()); }),
              Raised("ArgumentException", "Input path is null."));
    EXPECT_EQ(RaisedBy([] { Resources::LoadAll("ui"_qs, nullptr); }), Raised("NullReferenceException", "(null)"));
    EXPECT_EQ(RaisedBy([] { Resources::GetBuiltinResource(nullptr, "x"_qs); }),
              Raised("NullReferenceException", "(null)"));
    EXPECT_EQ(RaisedBy([] { Resources::GetBuiltinResource(VeltaEngine::TypeObjectOf<VeltaEngine::TextAsset>(), ""_qs); }),
              Raised("ArgumentException", "Invalid path"));
}

TEST_F(ResourcesApiTest, WithoutAResourceTableNothingIsFound)
{
    SetManagerInSlot(kResourceManagerSlot, nullptr);
    EXPECT_EQ(VeltaEngine::Resources::Load("tables/teams"_qs).Get(), nullptr);
    EXPECT_EQ(VeltaEngine::Resources::LoadAll(""_qs).Length(), 0);
}

TEST_F(ResourcesApiTest, FindObjectsOfTypeAllIncludesHiddenAssets)
{
    m_KitButton->SetHideFlags(4);
    std::vector<Object*> found = Natives(
        VeltaEngine::Resources::FindObjectsOfTypeAll(VeltaEngine::TypeObjectOf<VeltaEngine::TextAsset>()));
    std::vector<Object*> expected{m_Teams, m_Ui, m_Button, m_KitButton};
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST_F(ResourcesApiTest, TextStopsAtTheFirstZeroByteWhileBytesKeepThemAll)
{
    Ref<VeltaEngine::TextAsset> teams = VeltaEngine::Resources::Load<VeltaEngine::TextAsset>("tables/teams"_qs);
    ASSERT_NE(teams.Get(), nullptr);
    EXPECT_EQ(Quenix::ToUtf8(teams->get_text()), "Red\nBlue");
    Quenix::Array<std::uint8_t> bytes = teams->get_bytes();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Length()),
              std::string("Red\nBlue\0tail", 14));

    Ref<VeltaEngine::TextAsset> empty(
        static_cast<VeltaEngine::TextAsset*>(GetOrCreateManagedWrapper(MakeText("Empty", ""))));
    EXPECT_EQ(Quenix::ToUtf8(empty->get_text()), "");
    EXPECT_EQ(empty->get_bytes().Length(), 0);
}

TEST_F(ResourcesApiTest, ADestroyedTextAssetRaisesNullReference)
{
    Ref<VeltaEngine::TextAsset> button = VeltaEngine::Resources::Load<VeltaEngine::TextAsset>("ui/button"_qs);
    DeleteObjectAndFree(m_Button);
    m_Button = nullptr;
    EXPECT_EQ(RaisedBy([&] { button->get_text(); }).first, "NullReferenceException");
    EXPECT_EQ(RaisedBy([&] { button->get_bytes(); }).first, "NullReferenceException");
}
// A load returns only after the pending asynchronous texture reads are in: here a reader thread
// finishes its read once it sees the load waiting.
TEST_F(ResourcesApiTest, LoadsWaitForThePendingTextureReads)
{
    using VeltaEngine::Resources;
    AsyncLoadTracker tracker;
    SetAsyncLoadTracker(&tracker);
    for (const bool all : {false, true})
    {
        SCOPED_TRACE(all ? "LoadAll" : "Load");
        tracker.BeginRead();
        std::thread reader([&tracker] {
            while (!tracker.IsWaitedFor())
                std::this_thread::yield();
            tracker.EndRead();
        });
        if (all)
            EXPECT_EQ(Resources::LoadAll("ui"_qs).Length(), 2);
        else
            EXPECT_EQ(Native(Resources::Load("tables/teams"_qs)), m_Teams);
        EXPECT_EQ(tracker.PendingReads(), 0);
        reader.join();
    }
    SetAsyncLoadTracker(nullptr);
}
} // namespace
