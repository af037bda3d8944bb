#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "SceneTestFixture.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Scenes/VeltaScene.h"

namespace
{
struct NameCase
{
    const char* path;
    const char* name;
};

class SceneNameFromPathTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(SceneNameFromPathTest, LastComponentWithoutExtension)
{
    EXPECT_STREQ(SceneNameFromPath(GetParam().path).c_str(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Paths, SceneNameFromPathTest,
                         ::testing::Values(NameCase{"Levels/Stadium.level", "Stadium"},
                                           NameCase{"Assets/Scenes/Main", "Main"},
                                           NameCase{"Assets/v1.2/Main", "Main"},
                                           NameCase{"Main.velta", "Main"}, NameCase{"a.b.c", "a.b"},
                                           NameCase{"", ""}, NameCase{"Dir/", ""}));

TEST(VeltaSceneTest, HandlesAreUniqueAndNeverInstanceIdsOfObjects)
{
    VeltaScene* a = VeltaScene::Create(kMemSceneLoad, "Assets/A.velta", "sharedassets0.assets", 3);
    VeltaScene* b = VeltaScene::Create(kMemSceneManager, "", "", -1);
    EXPECT_NE(a->GetHandle(), b->GetHandle());
    // Runtime ids are even negative numbers, stepped from one counter.
    EXPECT_LT(a->GetHandle(), 0);
    EXPECT_EQ(a->GetHandle() % 2, 0);
    EXPECT_EQ(a->GetMemoryLabel(), kMemSceneLoad);
    EXPECT_STREQ(a->GetName().c_str(), "A");
    EXPECT_STREQ(a->GetSharedAssetsFile().c_str(), "sharedassets0.assets");
    EXPECT_EQ(a->GetBuildIndex(), 3);
    EXPECT_EQ(a->GetLoadState(), VeltaScene::kNotLoaded);
    a->Retain();
    EXPECT_EQ(a->RefCount(), 2);
    a->Release();
    a->Release();
    b->Release();
}

class SceneRootsTest : public SceneTest
{
protected:
    void SetUp() override
    {
        m_WithSceneManager = false;
        SceneTest::SetUp();
        m_Scene = VeltaScene::Create(kMemSceneManager, "S", "", -1);
    }
    void TearDown() override
    {
        m_Scene->Release();
        SceneTest::TearDown();
    }
    VeltaScene* m_Scene = nullptr;
};

TEST_F(SceneRootsTest, RootsJoinAtTheFrontAndTheFirstJoinedIsLast)
{
    Transform* a = MakeNode("A");
    Transform* b = MakeNode("B");
    m_Scene->AddRoot(*a);
    m_Scene->AddRoot(*b);
    m_Scene->AddRoot(*a); // already listed: nothing
    EXPECT_EQ(RootNames(*m_Scene), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(a->GetScene(), m_Scene);
    m_Scene->RemoveRoot(*b);
    EXPECT_EQ(RootNames(*m_Scene), (std::vector<std::string>{"A"}));
    EXPECT_EQ(b->GetScene(), nullptr);
    EXPECT_FALSE(b->IsInSceneRootList());
}

TEST_F(SceneRootsTest, DestroyRootsDestroysInJoiningOrder)
{
    Transform* a = MakeNode("A");
    Transform* b = MakeNode("B");
    MakeNode("A1", a);
    const std::int32_t aId = a->GetGameObject()->GetInstanceID();
    const std::int32_t bId = b->GetGameObject()->GetInstanceID();
    m_Scene->AddRoot(*a);
    m_Scene->AddRoot(*b);
    m_Scene->DestroyRoots();
    EXPECT_EQ(m_Scene->RootCount(), 0u);
    EXPECT_EQ(InstanceIdToObject(aId), nullptr);
    EXPECT_EQ(InstanceIdToObject(bId), nullptr);
}

TEST_F(SceneRootsTest, RootWhoseDestructionIsRefusedLeavesTheListInsteadOfLooping)
{
    Transform* kept = MakeNode("Kept");
    const std::int32_t id = kept->GetGameObject()->GetInstanceID();
    m_Scene->AddRoot(*kept);
    ScopedLogCapture capture;
    const bool wasBlocked = SetImmediateDestroyBlocked(true);
    m_Scene->DestroyRoots();
    SetImmediateDestroyBlocked(wasBlocked);
    EXPECT_EQ(m_Scene->RootCount(), 0u);
    EXPECT_EQ(InstanceIdToObject(id), kept->GetGameObject());
    EXPECT_EQ(kept->GetScene(), nullptr);
}

TEST_F(SceneRootsTest, ReleasedSceneLeavesNoRootPointingAtIt)
{
    Transform* a = MakeNode("A");
    VeltaScene* scene = VeltaScene::Create(kMemSceneManager, "T", "", -1);
    scene->AddRoot(*a);
    scene->Release();
    EXPECT_FALSE(a->IsInSceneRootList());
    EXPECT_EQ(a->GetScene(), nullptr);
}

TEST_F(SceneRootsTest, CollectLevelManagersTakesTheFirstAndReportsDuplicates)
{
    auto* first = static_cast<TestRenderSettings*>(
        ProduceObject(TestRenderSettings::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    auto* second = static_cast<TestRenderSettings*>(
        ProduceObject(TestRenderSettings::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    Object* loaded[] = {first, second};
    ScopedLogCapture capture;
    m_Scene->CollectLevelManagers(loaded, 2);
    EXPECT_EQ(m_Scene->GetLevelManagerId(VeltaScene::kRenderSettings), first->GetInstanceID());
    EXPECT_TRUE(capture.Contains("Multiple managers are loaded of type: RenderSettings"));
    EXPECT_EQ(m_Scene->GetLevelManager(kRenderSettingsSlot), first);
    // The other three classes are not registered in this test: no manager of theirs.
    EXPECT_EQ(m_Scene->GetLevelManagerId(VeltaScene::kLightmapSettings), 0);

    m_Scene->ActivateLevelManagers();
    EXPECT_EQ(ManagerFromSlot(kRenderSettingsSlot), first);
    m_Scene->DestroyLevelManagers();
    EXPECT_EQ(m_Scene->GetLevelManagerId(VeltaScene::kRenderSettings), 0);
    EXPECT_EQ(ManagerFromSlot(kRenderSettingsSlot), nullptr);
}

TEST_F(SceneRootsTest, MissingLevelManagerIsMadeAndNamedAfterItsClass)
{
    m_Scene->CollectLevelManagers(nullptr, 0);
    Object* made = m_Scene->GetLevelManager(kRenderSettingsSlot);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->Is<TestRenderSettings>());
    EXPECT_STREQ(made->GetName(), "RenderSettings");
    EXPECT_EQ(m_Scene->GetLevelManager(24), nullptr);
    EXPECT_EQ(m_Scene->GetLevelManager(29), nullptr);
}
} // namespace
