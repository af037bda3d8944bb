#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeTestClasses.h"

#include <cmath>
#include <string>

namespace
{
std::string MessageOf(ScriptingObject* exception)
{
    return Quenix::ToUtf8(static_cast<System::Exception*>(exception)->get_Message());
}

TEST_F(ScriptingBridgeTest, TheSampleContentNamesTheEngineAndTheGameAssemblies)
{
    const std::vector<std::string> names = SampleAssemblyNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "VeltaEngine.dll");
    EXPECT_EQ(names[1], "Game.dll");
    ASSERT_EQ(m_Manager->Images().size(), 2u);
    EXPECT_STREQ(ScriptingImageName(m_Manager->Images()[1]), "Game.dll");
    EXPECT_NE(FindScriptingClass("Game.dll", "Game", "BridgeProbe"), nullptr);
    EXPECT_NE(FindScriptingClass("Game", "Game", "BridgeProbe"), nullptr) << "the name without extension matches";
}

// The end-to-end run: the engine invokes the game assembly's entry method, which
// computes, renames and destroys an engine object through its wrapper and then throws; the log
// shows the exception once, with the object's instance id and the cleaned stack trace.
TEST_F(ScriptingBridgeTest, AnEntryMethodThatThrowsIsLoggedWithTheObjectAndACleanedTrace)
{
    GameObject* target = MakeGameObject("Target");
    const std::int32_t instanceId = target->GetInstanceID();
    // Held here, the wrapper outlives the object that the script destroys.
    ScriptingObjectPtr wrapper(GetOrCreateManagedWrapper(target));
    ASSERT_NE(wrapper.Get(), nullptr);

    ManagedInvocation invocation = ManagedInvocation::ForScriptMethod("Game.dll", "Game", "BridgeProbe", "Run");
    invocation.AddObject(wrapper.Get());
    invocation.SetInstanceId(instanceId);
    ScriptingObjectPtr exception;
    EXPECT_EQ(invocation.Invoke(&exception).Get(), nullptr);

    ASSERT_NE(exception.Get(), nullptr);
    EXPECT_STREQ(ScriptingClassName(ScriptingClassOfObject(exception.Get())), "InvalidOperationException");
    EXPECT_EQ(MessageOf(exception.Get()), "probe failed");
    EXPECT_GT(Game::BridgeProbe::s_LastLength, 0.0f);
    EXPECT_TRUE(std::isfinite(Game::BridgeProbe::s_LastLength));
    EXPECT_EQ(InstanceIdToObject(instanceId), nullptr) << "destroyed by the script";
    EXPECT_EQ(ManagedObjectNativePointer(wrapper.Get()), nullptr);
    EXPECT_EQ(ManagedObjectInstanceId(wrapper.Get()), 0);

    const std::vector<LoggedEntry> entries = ExceptionEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].instanceId, instanceId);
    EXPECT_EQ(entries[0].modeFlags, 0x20100u);
    EXPECT_EQ(entries[0].file, "currently not available on quenix");
    // The listener text is the message, a line break and the cleaned trace: the runtime's
    // "  at Game.BridgeProbe.Run (VeltaEngine.Object)" loses its indentation and "at ".
    EXPECT_EQ(entries[0].text.rfind("InvalidOperationException: probe failed\n", 0), 0u) << entries[0].text;
    EXPECT_NE(entries[0].text.find("\nGame.BridgeProbe.Run (VeltaEngine.Object)\n"), std::string::npos)
        << entries[0].text;
    EXPECT_EQ(entries[0].text.find("  at "), std::string::npos) << entries[0].text;
}

TEST_F(ScriptingBridgeTest, AWrapperOfAnUnregisteredFamilyRaisesMissingMethodOnEveryCall)
{
    for (int call = 0; call < 2; ++call)
    {
        ManagedInvocation invocation =
            ManagedInvocation::ForScriptMethod("Game.dll", "Game", "BridgeProbe", "CallUnregisteredWrapper");
        invocation.SetLogExceptions(false);
        ScriptingObjectPtr exception;
        invocation.Invoke(&exception);
        ASSERT_NE(exception.Get(), nullptr);
        EXPECT_STREQ(ScriptingClassName(ScriptingClassOfObject(exception.Get())), "MissingMethodException");
        EXPECT_EQ(MessageOf(exception.Get()), "VeltaEngine.iOS.LocalNotification::get_userInfo()");
    }
    EXPECT_TRUE(ExceptionEntries().empty());
}
} // namespace
