#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Reflection.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedAttributeQueries.h"
#include "Runtime/Scripting/NavigationScriptingClasses.h"
#include "Runtime/Scripting/Physics2DScriptingClasses.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingClassTableEntry.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeTestClasses.h"

#include <algorithm>

namespace
{
bool AnyEntryContains(const std::vector<LoggedEntry>& entries, const char* text)
{
    return std::any_of(entries.begin(), entries.end(),
                       [text](const LoggedEntry& entry) { return entry.text.find(text) != std::string::npos; });
}

TEST_F(ScriptingBridgeTest, CoreTableHoldsTheEngineApiAndLooksTheRestUpWithoutErrors)
{
    ResetCoreScriptingClasses();
    Logged().clear();
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    EXPECT_FALSE(AnyEntryContains(Logged(), "Unable to find"));

    const ScriptingClass* object = FindScriptingClass("VeltaEngine.dll", "VeltaEngine", "Object");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(core.object, object);
    EXPECT_EQ(core.scriptableObject, FindScriptingClass("VeltaEngine.dll", "VeltaEngine", "ScriptableObject"));
    EXPECT_EQ(core.veltaException, FindScriptingClass("VeltaEngine.dll", "VeltaEngine", "VeltaException"));
    EXPECT_EQ(core.vector3, FindScriptingClass("VeltaEngine.dll", "VeltaEngine", "Vector3"));
    EXPECT_EQ(core.rectOffset, FindScriptingClass("VeltaEngine.dll", "VeltaEngine", "RectOffset"));
    EXPECT_NE(core.stackTraceUtilityExtractStackTrace, nullptr);
    EXPECT_NE(core.unhandledExceptionHandlerRegisterUECatcher, nullptr);
    EXPECT_EQ(core.quenixBehaviour, FindScriptingClass("VeltaEngine.dll", "VeltaEngine", "QuenixBehaviour"));
    EXPECT_NE(core.gameCenterPlatformSetUser, nullptr);
    EXPECT_NE(core.gameCenterPlatformSetUserImage, nullptr);
    // Entries of families still to come stay null.
    EXPECT_EQ(core.readOnlyAttribute, nullptr);
}

TEST_F(ScriptingBridgeTest, OnlyARequiredEntryLogsWhenMissing)
{
    struct Case
    {
        ScriptingEntryKind kind;
        std::size_t messages;
    };
    const Case cases[] = {
        {ScriptingEntryKind::Required, 1}, {ScriptingEntryKind::Optional, 0}, {ScriptingEntryKind::Pending, 0}};
    for (const Case& c : cases)
    {
        ScopedLogCapture capture;
        EXPECT_EQ(LookUpEngineClass("VeltaEngine", "NoSuchClass", c.kind), nullptr);
        EXPECT_EQ(LookUpEngineMethod("VeltaEngine", "Object", "NoSuchMethod", c.kind), nullptr);
        EXPECT_EQ(capture.Count(), 2 * c.messages) << static_cast<int>(c.kind);
        if (c.messages != 0)
        {
            EXPECT_TRUE(capture.Contains("Unable to find type [VeltaEngine.dll]VeltaEngine.NoSuchClass"));
            EXPECT_TRUE(capture.Contains("Unable to find method NoSuchMethod in [VeltaEngine.dll]VeltaEngine.Object"));
        }
        EXPECT_NE(LookUpEngineClass("VeltaEngine", "Object", c.kind), nullptr);
    }
}

TEST_F(ScriptingBridgeTest, ModuleTablesAreRebuiltByTheNextActivation)
{
    Logged().clear();
    Physics2DScriptingClasses& built = GetPhysics2DScriptingClasses();
    GetNavigationScriptingClasses();
    EXPECT_FALSE(AnyEntryContains(Logged(), "Unable to find"));
    built.physics2DRaycast = nullptr;
    m_Manager->ActivateAfterLoad(0);

    const Physics2DScriptingClasses& physics = GetPhysics2DScriptingClasses();
    ASSERT_NE(physics.physics2DRaycast, nullptr);
    EXPECT_STREQ(ScriptingMethodName(physics.physics2DRaycast), "Raycast");
    EXPECT_NE(physics.physics2DGetRayIntersectionAll, nullptr);
    EXPECT_NE(physics.raycastHit2D, nullptr);
    EXPECT_NE(physics.collision2D, nullptr);
    const NavigationScriptingClasses& navigation = GetNavigationScriptingClasses();
    ASSERT_NE(navigation.navMeshInternalCallOnNavMeshPreUpdate, nullptr);
    EXPECT_STREQ(ScriptingMethodName(navigation.navMeshInternalCallOnNavMeshPreUpdate),
                 "Internal_CallOnNavMeshPreUpdate");
    EXPECT_EQ(navigation.navMeshBuildSource, nullptr);
}

// Points the core table's attribute helper entries at the probe's members.
class AttributeQueryTest : public ScriptingBridgeTest
{
protected:
    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        CoreScriptingClasses& core = GetCoreScriptingClasses();
        const ScriptingClass* probe = &Game::AttributeProbe::StaticClass();
        core.attributeHelperEngineGetParentTypeDisallowingMultipleInclusion =
            ScriptingFindMethodByName(probe, "ParentDisallowing");
        core.attributeHelperEngineGetRequiredComponents = ScriptingFindMethodByName(probe, "Required");
        core.attributeHelperEngineGetDefaultExecutionOrderFor = ScriptingFindMethodByName(probe, "Order");
        Game::AttributeProbe::s_Calls = 0;
        Logged().clear();
    }
};

TEST_F(AttributeQueryTest, QueriesPassTheTypeObjectAndReturnTheAnswers)
{
    const ScriptingClass* asked = &Game::BridgeProbe::StaticClass();
    EXPECT_EQ(QueryParentTypeDisallowingMultipleInclusion(asked), &Game::BridgeProbe::StaticClass());
    EXPECT_EQ(QueryDefaultExecutionOrder(asked), 42);
    const ScriptingObjectPtr required = QueryRequiredComponents(asked);
    ASSERT_NE(required.Get(), nullptr);
    ASSERT_EQ(ScriptingArrayLength(required.Get()), 2);
    EXPECT_EQ(Quenix::ClassFromType(ScriptingArrayGetReference(required.Get(), 0)), asked);
    EXPECT_EQ(Quenix::ClassFromType(ScriptingArrayGetReference(required.Get(), 1)), &Game::CycleWrapper::StaticClass());
    EXPECT_EQ(Game::AttributeProbe::s_Calls, 3);
    EXPECT_TRUE(ExceptionEntries().empty());
}

TEST_F(AttributeQueryTest, AThrowingMemberIsLoggedOnceAndGivesTheEmptyAnswer)
{
    const ScriptingClass* throwing = &Game::CyclePartner::StaticClass();
    EXPECT_EQ(QueryParentTypeDisallowingMultipleInclusion(throwing), nullptr);
    EXPECT_EQ(QueryRequiredComponents(throwing).Get(), nullptr);
    EXPECT_EQ(QueryDefaultExecutionOrder(throwing), 0);
    const std::vector<LoggedEntry> entries = ExceptionEntries();
    ASSERT_EQ(entries.size(), 3u);
    for (const LoggedEntry& entry : entries)
    {
        EXPECT_NE(entry.text.find("no attributes"), std::string::npos) << entry.text;
        EXPECT_EQ(entry.instanceId, 0);
    }
}

TEST_F(AttributeQueryTest, ANullClassOrAMissingMemberAsksNothing)
{
    EXPECT_EQ(QueryParentTypeDisallowingMultipleInclusion(nullptr), nullptr);
    EXPECT_EQ(QueryRequiredComponents(nullptr).Get(), nullptr);
    EXPECT_EQ(QueryDefaultExecutionOrder(nullptr), 0);
    EXPECT_EQ(Game::AttributeProbe::s_Calls, 0);

    // The rebuilt table points at the engine API's own helper again, which reads the probe
    // class's real (absent) attributes without asking the probe.
    m_Manager->ActivateAfterLoad(0);
    const ScriptingClass* asked = &Game::BridgeProbe::StaticClass();
    EXPECT_EQ(QueryParentTypeDisallowingMultipleInclusion(asked), nullptr);
    EXPECT_EQ(QueryRequiredComponents(asked).Get(), nullptr);
    EXPECT_EQ(QueryDefaultExecutionOrder(asked), 0);
    EXPECT_EQ(Game::AttributeProbe::s_Calls, 0);
    EXPECT_TRUE(ExceptionEntries().empty());
    EXPECT_FALSE(AnyEntryContains(Logged(), "Unable to find"));
}
} // namespace
