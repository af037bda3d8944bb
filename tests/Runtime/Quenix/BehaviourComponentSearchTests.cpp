#include "Platform/Quenix/Reflection.h"
#include "Platform/Quenix/SystemType.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Scripting/InternalCalls/GameObjectInternalCalls.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

namespace
{
Quenix::Object* TypeObject(const ScriptingClass* scriptClass)
{
    return Quenix::TypeOf(scriptClass).Get();
}

// Script classes are matched by class and by derivation; the engine's own behaviour class by
// its engine type; names by the class the behaviour's script object has.
TEST_F(BehaviourTest, TheComponentSearchFindsBehavioursByTheirScriptClass)
{
    GameObject* gameObject = MakeGameObject("Scripted");
    QuenixBehaviour* startOnly = AddBehaviour(*gameObject, "StartOnlyProbe");
    QuenixBehaviour* lifecycle = AddBehaviour(*gameObject, "LifecycleProbe");
    ScriptingObject* self = GetOrCreateManagedWrapper(gameObject);
    ASSERT_NE(self, nullptr);
    ASSERT_NE(startOnly->GetInstance(), nullptr);

    EXPECT_EQ(GameObject_GetComponent(self, TypeObject(TestClass("LifecycleProbe"))).Get(),
              lifecycle->GetInstance());
    EXPECT_EQ(GameObject_GetComponent(self, TypeObject(TestClass("StartOnlyProbe"))).Get(),
              startOnly->GetInstance());
    EXPECT_EQ(GameObject_GetComponent(self, TypeObject(TestClass("CoroutineProbe"))).Get(),
              nullptr);

    const ScriptingClass* behaviourClass =
        FindScriptingClass("VeltaEngine.dll", "VeltaEngine", "QuenixBehaviour");
    ASSERT_NE(behaviourClass, nullptr);
    ScriptingObjectPtr all = GameObject_GetComponentsInternal(self, TypeObject(behaviourClass),
                                                              true, false, true, false, nullptr);
    ASSERT_EQ(ScriptingArrayLength(all.Get()), 2);
    EXPECT_EQ(ScriptingArrayGetReference(all.Get(), 0), startOnly->GetInstance());
    EXPECT_EQ(ScriptingArrayGetReference(all.Get(), 1), lifecycle->GetInstance());

    Quenix::Object* slot[2] = {nullptr, nullptr};
    GameObject_GetComponentFastPath(self, TypeObject(TestClass("LifecycleProbe")), &slot[1]);
    EXPECT_EQ(slot[0], lifecycle->GetInstance());
    GameObject_GetComponentFastPath(self, TypeObject(TestClass("StartOnlyProbe")), &slot[1]);
    EXPECT_EQ(slot[0], startOnly->GetInstance());
    GameObject_GetComponentFastPath(self, TypeObject(TestClass("CoroutineProbe")), &slot[1]);
    EXPECT_EQ(slot[0], nullptr);
    // An interface goes through the general search: the behaviours' classes implement none.
    const ScriptingClass* enumerator =
        FindScriptingClass("mscorlib.dll", "System.Collections", "IEnumerator");
    ASSERT_NE(enumerator, nullptr);
    slot[0] = self;
    GameObject_GetComponentFastPath(self, TypeObject(enumerator), &slot[1]);
    EXPECT_EQ(slot[0], nullptr);

    EXPECT_EQ(GameObject_GetComponentByName(self, ScriptingStringNew("LifecycleProbe").Get()).Get(),
              lifecycle->GetInstance());
    EXPECT_EQ(GameObject_GetComponentByName(self, ScriptingStringNew("NotAProbe").Get()).Get(),
              nullptr);
}
} // namespace
