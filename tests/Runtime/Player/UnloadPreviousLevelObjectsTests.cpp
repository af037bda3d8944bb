#include "Runtime/Player/UnloadPreviousLevelObjects.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
class UnloadPreviousLevelObjectsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        StartRegisteredClasses();
    }
    void TearDown() override
    {
        std::vector<Object*> objects;
        CollectObjectsOfTypeRecord(Object::s_TypeRecord, objects, false);
        for (Object* object : objects)
            DeleteObjectAndFree(object);
        GetMessageHandlerRegistry().Clear();
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
    }

    // A game object with a transform under the parent's.
    static GameObject* MakeNode(GameObject* parent)
    {
        GameObject* gameObject = static_cast<GameObject*>(
            ProduceObject(GameObject::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->ResetToDefaults();
        Transform* transform = static_cast<Transform*>(
            ProduceObject(Transform::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        transform->ResetToDefaults();
        gameObject->InsertComponentPairAtFront(*transform);
        transform->EnsureHierarchy();
        if (parent != nullptr)
            transform->SetParent(parent->QueryComponent<Transform>(), Transform::kLocalValuesStay);
        return gameObject;
    }
    static bool IsLoaded(std::int32_t id) { return GetInstanceIdMap()->Find(id) != nullptr; }
};

TEST_F(UnloadPreviousLevelObjectsTest, DestroysTheLevelThroughItsRootsAndSparesKeptObjects)
{
    GameObject* root = MakeNode(nullptr);
    GameObject* child = MakeNode(root);
    GameObject* grandchild = MakeNode(child);
    GameObject* otherRoot = MakeNode(nullptr);
    GameObject* prefab = MakeNode(nullptr);
    prefab->SetIsPersistent(true);
    GameObject* kept = MakeNode(nullptr);
    kept->SetHideFlags(1u << 2);
    const std::vector<std::int32_t> levelIds = {root->GetInstanceID(), child->GetInstanceID(),
                                                grandchild->GetInstanceID(),
                                                otherRoot->GetInstanceID()};

    std::vector<std::int32_t> collected;
    CollectLevelGameObjectIds(collected);
    std::sort(collected.begin(), collected.end());
    std::vector<std::int32_t> expected = levelIds;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(collected, expected);

    UnloadPreviousLevelObjects();
    for (std::int32_t id : levelIds)
        EXPECT_FALSE(IsLoaded(id));
    EXPECT_TRUE(IsLoaded(prefab->GetInstanceID()));
    EXPECT_TRUE(IsLoaded(kept->GetInstanceID()));
}
} // namespace
