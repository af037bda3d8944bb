#include "ObjectTestFixture.h"

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

namespace
{
class TestLevelManager final : public LevelGameManager
{
public:
    static TypeRecord s_TypeRecord;
    TestLevelManager(MemLabelIdentifier label, ObjectCreationMode mode)
        : LevelGameManager(label, mode)
    {
    }
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

protected:
    ~TestLevelManager() override = default;
};
TypeRecord TestLevelManager::s_TypeRecord;

class GameManagerTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        RegisterTestClass(TestLevelManager::s_TypeRecord, &LevelGameManager::s_TypeRecord,
                          &ProduceInstanceOf<TestLevelManager>, "RenderSettings", 90300);
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        m_Manager = MakeObject<TestLevelManager>();
    }
    void TearDown() override
    {
        DeleteObjectAndFree(m_Manager);
        ObjectModelTest::TearDown();
    }

    TestLevelManager* m_Manager = nullptr;
};

TEST_F(GameManagerTest, ManagersSerializeNoFieldOfTheirOwn)
{
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, m_Manager, sizeof(TestLevelManager));
    BuildTypeTreeUnderRoot(*m_Manager, build);
    EXPECT_STREQ(tree.Root().Name(), "Base");
    EXPECT_STREQ(tree.Root().Type(), "RenderSettings");
    EXPECT_EQ(tree.NodeCount(), 1u);

    EXPECT_EQ(WriteObjectBytes(*m_Manager).size(), 0u);
}

TEST_F(GameManagerTest, BaseAnswersAndClassTests)
{
    EXPECT_TRUE(m_Manager->HasValidData());
    EXPECT_TRUE(m_Manager->Is<GameManager>());
    EXPECT_TRUE(m_Manager->Is<LevelGameManager>());
    EXPECT_FALSE(m_Manager->Is<GlobalGameManager>());
    EXPECT_TRUE(GameManager::s_TypeRecord.isAbstract);
    EXPECT_EQ(GlobalGameManager::s_TypeRecord.persistentTypeId, 6);
    EXPECT_EQ(LevelGameManager::s_TypeRecord.persistentTypeId, 3);
    EXPECT_EQ(GameManager::s_TypeRecord.persistentTypeId, 9);
}
} // namespace
