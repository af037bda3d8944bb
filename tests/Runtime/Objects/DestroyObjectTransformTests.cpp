#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "tests/Runtime/Objects/Transform/TransformTestFixture.h"

#include <cstdint>
#include <vector>

namespace
{
// Destroying game objects whose hierarchy is the engine's transform store.
class DestroyObjectTransformTest : public TransformTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        TransformTest::SetUp();
        if (GetParam())
            StartBatchDeleteWorker();
    }
    void TearDown() override
    {
        StopBatchDeleteWorker();
        TransformTest::TearDown();
    }

    static void CollectIds(Transform& transform, std::vector<std::int32_t>& ids)
    {
        GameObject* gameObject = transform.GetGameObject();
        ids.push_back(gameObject->GetInstanceID());
        for (std::size_t i = 0; i < gameObject->GetComponentCount(); ++i)
            ids.push_back(gameObject->GetComponentAt(i).GetInstanceID());
        for (std::size_t i = 0; i < transform.GetChildCount(); ++i)
            CollectIds(*transform.GetChild(i), ids);
    }
};

TEST_P(DestroyObjectTransformTest, SubtreeLeavesItsParentAndIsDeleted)
{
    Transform* outer = MakeNode("Outer");
    Transform* sibling = MakeNode("Sibling", outer);
    Transform* root = MakeNode("Root", outer);
    for (int i = 0; i < 200; ++i)
        MakeNode("Grandchild", MakeNode("Child", root), true);
    std::vector<std::int32_t> ids;
    CollectIds(*root, ids);

    DestroyObjectChecked(root->GetGameObject(), false);

    StopBatchDeleteWorker();
    for (std::int32_t id : ids)
        EXPECT_EQ(GetInstanceIdMap()->Find(id), nullptr) << id;
    ASSERT_EQ(outer->GetChildCount(), 1u);
    EXPECT_EQ(outer->GetChild(0), sibling);

    // The remaining hierarchy is whole: it can be destroyed in its turn.
    const std::int32_t outerId = outer->GetGameObject()->GetInstanceID();
    DestroyObjectChecked(outer->GetGameObject(), false);
    EXPECT_EQ(GetInstanceIdMap()->Find(outerId), nullptr);
}

INSTANTIATE_TEST_SUITE_P(OnTheMainThreadAndOnTheWorker, DestroyObjectTransformTest,
                         ::testing::Bool());
} // namespace
