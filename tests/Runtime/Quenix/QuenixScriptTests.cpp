#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Quenix/QuenixScript.h"
#include "Runtime/Quenix/QuenixScriptCache.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

namespace
{
class QuenixScriptTest : public BehaviourTest
{
};

TEST(QuenixScriptLegacy, OldAssemblyIdentifiersBecomeAssemblyAndNamespace)
{
    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* classNamespace;
    };
    const Case cases[] = {
        {"Velta Engine Special", "VeltaEngine.dll", "VeltaEngine"},
        {"Velta Editor Special", "VeltaEditor.dll", "VeltaEditor"},
        {"Game", "Assembly - Game.dll", "Stored"},
    };
    for (const Case& c : cases)
    {
        basic_string assembly;
        basic_string classNamespace = "Stored";
        QuenixScript::ConvertLegacyAssemblyIdentifier(c.identifier, assembly, classNamespace);
        EXPECT_STREQ(assembly.c_str(), c.assembly) << c.identifier;
        EXPECT_STREQ(classNamespace.c_str(), c.classNamespace) << c.identifier;
    }
}

TEST_F(QuenixScriptTest, ScriptsMadeForClassesAreListedSortedAndFoundByClassAndName)
{
    QuenixScript* second = CreateQuenixScriptForClass(TestClass("CoroutineProbe"));
    QuenixScript* first = CreateQuenixScriptForClass(TestClass("LifecycleLogger"));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(m_Manager->m_Scripts.size(), 2u);
    EXPECT_LT(m_Manager->m_Scripts[0].GetInstanceID(), m_Manager->m_Scripts[1].GetInstanceID());
    EXPECT_EQ(first->GetScriptType(), kScriptTypeBehaviour);
    EXPECT_STREQ(first->GetScriptFullClassName().c_str(), "Game.LifecycleLogger");
    EXPECT_EQ(FindQuenixScriptByClass(TestClass("CoroutineProbe")), second);
    EXPECT_EQ(FindQuenixScriptByFullName("Game.LifecycleLogger"), first);
    EXPECT_EQ(FindQuenixScriptByFullName("LifecycleLogger"), first);
    EXPECT_EQ(FindQuenixScriptByFullName("Other.LifecycleLogger"), nullptr);
    DeleteObjectAndFree(first);
    DeleteObjectAndFree(second);
    EXPECT_EQ(FindQuenixScriptByFullName("LifecycleLogger"), nullptr);
}
} // namespace
