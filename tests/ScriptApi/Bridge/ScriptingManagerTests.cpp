#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

namespace
{
TEST_F(ScriptingBridgeTest, ActivationMapsNativeClassesToTheirScriptClasses)
{
    const ScriptingClass* gameObjectClass = FindScriptingClass("VeltaEngine.dll", "VeltaEngine", "GameObject");
    ASSERT_NE(gameObjectClass, nullptr);
    EXPECT_EQ(ScriptClassForNativeType(&GameObject::s_TypeRecord), gameObjectClass);
    EXPECT_EQ(m_Manager->FindNativeTypeInClassTypeMap(gameObjectClass), &GameObject::s_TypeRecord);
    EXPECT_EQ(FindNativeTypeForScriptClass(gameObjectClass), &GameObject::s_TypeRecord);
    EXPECT_EQ(ScriptClassForNativeType(&Transform::s_TypeRecord),
              FindScriptingClass("VeltaEngine.dll", "VeltaEngine", "Transform"));
    EXPECT_EQ(ScriptClassForNativeType(&Behaviour::s_TypeRecord),
              FindScriptingClass("VeltaEngine.dll", "VeltaEngine", "Behaviour"));
    // No script class anywhere in the tag manager's chain below Object.
    EXPECT_EQ(ScriptClassForNativeType(&TagManager::s_TypeRecord), nullptr);
    EXPECT_EQ(m_Manager->FindNativeTypeInClassTypeMap(nullptr), nullptr);

    const CorlibTypes& corlib = GetCorlibTypes();
    EXPECT_EQ(corlib.engineImage, m_Manager->FirstImage());
    EXPECT_EQ(corlib.string, FindScriptingClass("mscorlib.dll", "System", "String"));
    EXPECT_NE(corlib.singleArray, nullptr);
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    EXPECT_EQ(core.object, FindScriptingClass("VeltaEngine.dll", "VeltaEngine", "Object"));
    EXPECT_NE(core.stackTraceUtilityPostprocessStacktrace, nullptr);

    // A later activation rebuilds the same maps.
    const std::size_t pairs = m_Manager->ClassTypeMapSize();
    m_Manager->ActivateAfterLoad(0);
    EXPECT_EQ(m_Manager->ClassTypeMapSize(), pairs);
    EXPECT_EQ(ScriptClassForNativeType(&GameObject::s_TypeRecord), gameObjectClass);
}

TEST(AssemblyNameMatch, EqualNamesAndTheLastComponentWithoutItsExtensionMatch)
{
    struct Case
    {
        const char* requested;
        const char* image;
        bool matches;
    };
    const Case cases[] = {
        {"Game.dll", "Game.dll", true},   {"Game", "Game.dll", true},
        {"Game", "Managed/Game.dll", true}, {"Game.dll", "Other.dll", false},
        {"Gam", "Game.dll", false},       {"mscorlib", "mscorlib.dll", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssemblyNameMatches(c.requested, c.image), c.matches) << c.requested << " / " << c.image;
}
} // namespace
