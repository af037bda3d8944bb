#include "ObjectTestFixture.h"

#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/TypeRegistry.h"

namespace
{
// The core's registration routine is generated from its class list: each class arrives under
// its name and id, below its base; an abstract one has no instances.
TEST_F(ObjectModelTest, TheCoreClassesAreRegisteredAsListed)
{
    struct Expected
    {
        const TypeRecord* record;
        const char* name;
        std::int32_t id;
        const TypeRecord* base;
        bool isAbstract;
    };
    const Expected cases[] = {
        {&LevelGameManager::s_TypeRecord, "LevelGameManager", 3, &GameManager::s_TypeRecord, true},
        {&GlobalGameManager::s_TypeRecord, "GlobalGameManager", 6, &GameManager::s_TypeRecord, true},
        {&GameManager::s_TypeRecord, "GameManager", 9, &Object::s_TypeRecord, true},
        {&EditorExtension::s_TypeRecord, "EditorExtension", 18, &Object::s_TypeRecord, true},
        {&TagManager::s_TypeRecord, "TagManager", 78, &GlobalGameManager::s_TypeRecord, false},
        {&DelayedCallManager::s_TypeRecord, "DelayedCallManager", 98, &GlobalGameManager::s_TypeRecord, false},
        {&NamedObject::s_TypeRecord, "NamedObject", 130, &EditorExtension::s_TypeRecord, true},
        {&BuildSettings::s_TypeRecord, "BuildSettings", 141, &GlobalGameManager::s_TypeRecord, false},
    };
    for (const Expected& expected : cases)
    {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(FindTypeByPersistentId(expected.id), expected.record);
        EXPECT_EQ(FindTypeByName(expected.name), expected.record);
        EXPECT_EQ(expected.record->base, expected.base);
        EXPECT_EQ(expected.record->isAbstract, expected.isAbstract);
        EXPECT_FALSE(expected.record->isSealed);
        EXPECT_EQ(expected.record->factory == &ProduceNothing, expected.isAbstract);
    }
}
} // namespace
