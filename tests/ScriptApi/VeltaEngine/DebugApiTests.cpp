#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/NavigationScriptingClasses.h"
#include "ScriptApi/VeltaEngine/AI/NavMesh.h"
#include "ScriptApi/VeltaEngine/AndroidObjectHandle.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/DebugLogHandler.h"
#include "ScriptApi/VeltaEngine/MarkerAttributes.h"
#include "ScriptApi/VeltaEngine/ScriptLogger.h"
#include "ScriptApi/VeltaEngine/ScriptedYieldInstruction.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

#include <string>
#include <vector>

namespace DebugTests
{
using Quenix::Ref;
using VeltaEngine::LogType;

// A handler that keeps what reached it.
class KeepingHandler : public Quenix::Object, public VeltaEngine::LogHandlerInterface
{
    QUENIX_CLASS(KeepingHandler, Quenix::Object);

public:
    void LogFormat(LogType type, Quenix::Object* context, const Quenix::String& format,
                   const Quenix::Array<Ref<Quenix::Object>>& args) override
    {
        kept.push_back(std::to_string(static_cast<int>(type)) + " " + Quenix::ToUtf8(format) + " " +
                       Quenix::ToUtf8(Quenix::String::FormatArray(format, args)) + (context ? " with context" : ""));
    }
    void LogException(System::Exception* exception, Quenix::Object*) override
    {
        kept.push_back("exception " + Quenix::ToUtf8(exception->get_Message()));
    }
    std::vector<std::string> kept;
};

const Quenix::ClassInfo& KeepingHandler::DescribeQuenixClass()
{
    using namespace Quenix;
    static const ClassInfo info =
        DescribeClass<KeepingHandler>("DebugTests", "KeepingHandler", Interfaces<VeltaEngine::LogHandlerInterface>());
    return info;
}

class CountdownWait : public VeltaEngine::ScriptedYieldInstruction
{
    QUENIX_CLASS(CountdownWait, VeltaEngine::ScriptedYieldInstruction);

public:
    bool get_KeepWaiting() override { return --frames > 0; }
    int frames = 3;
};

const Quenix::ClassInfo& CountdownWait::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<CountdownWait>("DebugTests", "CountdownWait");
    return info;
}
} // namespace DebugTests

namespace
{
using namespace Quenix::Literals;
using DebugTests::CountdownWait;
using DebugTests::KeepingHandler;
using Quenix::Ref;
using VeltaEngine::Debug;
using VeltaEngine::LogType;

class DebugApiTest : public ScriptingBridgeTest
{
protected:
    void TearDown() override
    {
        Debug::defaultLogger = nullptr;
        VeltaEngine::AI::NavMesh::preUpdateHandler = nullptr;
        ScriptingBridgeTest::TearDown();
    }

    std::vector<LoggedEntry> ScriptEntries() const
    {
        std::vector<LoggedEntry> entries;
        for (const LoggedEntry& entry : Logged())
            if (entry.file == "runtime/DebugBindings.gen")
                entries.push_back(entry);
        return entries;
    }

    Ref<KeepingHandler> KeepLogs()
    {
        Ref<KeepingHandler> handler = Quenix::New<KeepingHandler>();
        Debug::get_defaultLogger()->set_logHandler(Quenix::IRef<VeltaEngine::LogHandlerInterface>::From(handler));
        return handler;
    }
};

// Each front-end member reaches the engine log through the default logger with the mode flags
// of its type; the context object's instance id comes along.
TEST_F(DebugApiTest, MessagesReachTheEngineLogWithTheirTypesFlags)
{
    GameObject* holder = MakeGameObject("Holder");
    Quenix::Object* context = GetOrCreateManagedWrapper(holder);
    Debug::Log("plain"_qs);
    Debug::Log(nullptr);
    Debug::LogWarning("careful"_qs.Get(), context);
    Debug::LogError("broken"_qs.Get());
    Debug::LogErrorFormat(context, "{0} of {1}"_qs, Quenix::Array<Ref<Quenix::Object>>::Of({"3"_qs.Get(), "9"_qs.Get()}));
    Debug::LogWarningFormat(nullptr, "{0}!"_qs, Quenix::Array<Ref<Quenix::Object>>::Of({"hey"_qs.Get()}));

    const std::vector<LoggedEntry> entries = ScriptEntries();
    struct Expected
    {
        std::string text;
        std::uint32_t flags;
        int instanceId;
    };
    const Expected expected[] = {
        {"plain", 0x4400, 0},
        {"Null", 0x4400, 0},
        {"careful", 0x4200, holder->GetInstanceID()},
        {"broken", 0x4100, 0},
        {"3 of 9", 0x4100, holder->GetInstanceID()},
        {"hey!", 0x4200, 0},
    };
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(entries[i].text.substr(0, expected[i].text.size()), expected[i].text);
        EXPECT_EQ(entries[i].modeFlags & 0xffff00u, expected[i].flags);
        EXPECT_EQ(entries[i].instanceId, expected[i].instanceId);
    }
}

TEST_F(DebugApiTest, AnExceptionWithoutContextIsReportedWithInstanceIdZero)
{
    Ref<System::Exception> thrown = Quenix::New<System::Exception>("out of bounds"_qs);
    Debug::LogException(thrown.Get());
    const std::vector<LoggedEntry> exceptions = ExceptionEntries();
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].text.find("out of bounds"), std::string::npos);
    EXPECT_EQ(exceptions[0].instanceId, 0);
}

// The logger passes a type at or below its filter, exceptions always, nothing when disabled;
// a message goes to the handler as one argument of a one-placeholder format.
TEST_F(DebugApiTest, TheLoggerFiltersByTypeBeforeItsHandler)
{
    Ref<KeepingHandler> handler = KeepLogs();
    Debug::get_defaultLogger()->set_filterLogType(LogType::Warning);
    Debug::Log("dropped"_qs);
    Debug::LogWarning("{1} kept"_qs.Get());
    Debug::LogError("kept too"_qs.Get());
    Debug::LogException(Quenix::New<System::Exception>("always"_qs).Get());
    Debug::get_defaultLogger()->set_logEnabled(false);
    Debug::LogError("off"_qs.Get());
    Debug::LogException(Quenix::New<System::Exception>("off"_qs).Get());
    EXPECT_EQ(handler->kept, (std::vector<std::string>{"2 {0} {1} kept", "0 {0} kept too", "exception always"}));
    EXPECT_TRUE(ScriptEntries().empty());
}

TEST_F(DebugApiTest, TheNavigationHookRunsTheHandlerWhenOneIsSet)
{
    const ScriptingMethod* hook = GetNavigationScriptingClasses().navMeshInternalCallOnNavMeshPreUpdate;
    ASSERT_NE(hook, nullptr);
    static int calls = 0;
    calls = 0;
    ScriptingObjectPtr exception;
    ManagedInvocation::ForMethod(hook).Invoke(&exception);
    EXPECT_EQ(calls, 0);
    VeltaEngine::AI::NavMesh::preUpdateHandler = VeltaEngine::AI::NavMesh::OnNavMeshPreUpdate::From([] { ++calls; });
    ManagedInvocation::ForMethod(hook).Invoke(&exception);
    EXPECT_EQ(exception.Get(), nullptr);
    EXPECT_EQ(calls, 1);
    VeltaEngine::AI::NavMesh::Internal_CallOnNavMeshPreUpdate();
    EXPECT_EQ(calls, 2);
}

TEST_F(DebugApiTest, AScriptedWaitKeepsGoingWhileItKeepsWaiting)
{
    Ref<CountdownWait> wait = Quenix::New<CountdownWait>();
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_FALSE(wait->MoveNext());
    EXPECT_EQ(wait->get_Current().Get(), nullptr);
}

TEST_F(DebugApiTest, AnInteropHandleIsReleasedOnce)
{
    int object = 0;
    Ref<VeltaEngine::AndroidObjectHandle> handle = Quenix::New<VeltaEngine::AndroidObjectHandle>(&object, nullptr);
    handle->Dispose();
    handle->Dispose();
    EXPECT_TRUE(handle->disposed);
}

TEST_F(DebugApiTest, DefaultValueAttributesAreEqualByValue)
{
    using VeltaEngine::DocDefaultValueAttribute;
    const auto make = [](const Quenix::String& value) { return Quenix::New<DocDefaultValueAttribute>(value); };
    Ref<DocDefaultValueAttribute> five = make("5"_qs);
    EXPECT_TRUE(five->Equals(make("5"_qs).Get()));
    EXPECT_FALSE(five->Equals(make("6"_qs).Get()));
    EXPECT_FALSE(five->Equals(make(Quenix::String()).Get()));
    EXPECT_FALSE(five->Equals("5"_qs.Get()));
    EXPECT_FALSE(five->Equals(nullptr));
    EXPECT_TRUE(make(Quenix::String())->Equals(make(Quenix::String()).Get()));
    EXPECT_EQ(five->GetHashCode(), "5"_qs.GetHashCode());
}
} // namespace
