#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/StringObject.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Scripting/InternalCalls/ObjectInternalCalls.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Reflection.h"
#include "Platform/Quenix/SystemType.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "ScriptApi/VeltaEngine/Object.h"
#include "ScriptApi/VeltaEngine/StackTraceUtility.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeTestClasses.h"
#include "tests/Support/RaisedScriptException.h"

#include <cstring>
#include <new>
#include <string>
#include <thread>

namespace
{
using namespace Quenix::Literals;

TEST_F(ScriptingBridgeTest, HandingAnObjectOverTwiceGivesOneWrapperThatReadsDestroyedAfterwards)
{
    GameObject* target = MakeGameObject("Target");
    ScriptingObjectPtr wrapper(GetOrCreateManagedWrapper(target));
    ASSERT_NE(wrapper.Get(), nullptr);
    EXPECT_EQ(GetOrCreateManagedWrapper(target), wrapper.Get());
    EXPECT_EQ(ManagedObjectInstanceId(wrapper.Get()), target->GetInstanceID());
    ScriptingObjectPtr other = ScriptingObjectNew(ScriptingClassOfObject(wrapper.Get()));
    EXPECT_EQ(BindManagedWrapper(other.Get(), target), wrapper.Get()) << "the first binding stays";
    EXPECT_EQ(ManagedObjectNativePointer(other.Get()), nullptr);

    const ScriptingGCHandle weak = ScriptingGCHandleNewWeak(wrapper.Get());
    DestroyObjectChecked(target, false);
    EXPECT_EQ(ManagedObjectInstanceId(wrapper.Get()), 0);
    EXPECT_FALSE(VeltaEngine::Object::IsAlive(static_cast<VeltaEngine::Object*>(wrapper.Get())));
    EXPECT_TRUE(VeltaEngine::Object::IsSameObject(static_cast<VeltaEngine::Object*>(wrapper.Get()), nullptr));
    // The native calls on the destroyed wrapper raise before touching the engine.
    EXPECT_EQ(RaisedBy([&] { Object_get_name(wrapper.Get()); }),
              (std::pair<std::string, std::string>{"NullReferenceException", ""}));
    EXPECT_EQ(RaisedBy([&] { Object_set_name(wrapper.Get(), nullptr); }).first, "NullReferenceException");
    EXPECT_EQ(ScriptingGCHandleTarget(weak), wrapper.Get()) << "held here";
    wrapper = nullptr;
    EXPECT_EQ(ScriptingGCHandleTarget(weak), nullptr) << "a weak handle reads null once its target is gone";
    ScriptingGCHandleFree(weak);
}

TEST_F(ScriptingBridgeTest, NullReceiversRaiseAnEmptyNullReferenceAndNullStringsArriveEmpty)
{
    EXPECT_EQ(RaisedBy([] { Object_get_name(nullptr); }),
              (std::pair<std::string, std::string>{"NullReferenceException", ""}));
    EXPECT_EQ(RaisedBy([] { Object_get_hideFlags(nullptr); }).first, "NullReferenceException");
    ScriptingObjectPtr text = Object_ToString(nullptr);
    EXPECT_STREQ(ScriptingStringTobasic_string(text.Get()).c_str(), "null");
    EXPECT_STREQ(ScriptingStringTobasic_string(nullptr).c_str(), "");
    GameObject* target = MakeGameObject("Target");
    ScriptingObjectPtr wrapper(GetOrCreateManagedWrapper(target));
    Object_set_name(wrapper.Get(), nullptr);
    EXPECT_STREQ(target->GetName(), "");
    // Destroying a destroyed object (instance id 0) does nothing and logs nothing.
    ScopedLogCapture capture;
    Object_Destroy(nullptr, 0.0f);
    EXPECT_EQ(capture.Count(), 0u);
    DestroyObjectChecked(target, false);
}

TEST_F(ScriptingBridgeTest, RaisersTakeTheirClassesAndCutLongTextsAt5119Bytes)
{
    EXPECT_EQ(RaisedBy([] { RaiseEngineException("%s %d", "Bad", 7); }),
              (std::pair<std::string, std::string>{"VeltaException", "Bad 7"}));
    EXPECT_EQ(RaisedBy([] { RaiseArgumentException("index %d", -1); }).first, "ArgumentException");
    EXPECT_EQ(RaisedBy([] { RaiseInvalidOperationException("no"); }).first, "InvalidOperationException");
    EXPECT_EQ(RaisedBy([] { RaiseIndexOutOfRangeException("index must be positive"); }),
              (std::pair<std::string, std::string>{"IndexOutOfRangeException", "index must be positive"}));
    EXPECT_EQ(RaisedBy([] { RequireNonNullPointer<int>(nullptr); }),
              (std::pair<std::string, std::string>{"NullReferenceException", "(null)"}));
    const std::string longText(6000, 'x');
    const auto raised = RaisedBy([&] { RaiseNullReferenceException("%s", longText.c_str()); });
    EXPECT_EQ(raised.second.size(), 5119u);
}

TEST_F(ScriptingBridgeTest, InvocationsRefuseAMismatchedArgumentCountAndClampWhenAsked)
{
    Game::BridgeProbe::s_Calls = 0;
    {
        ScopedLogCapture capture;
        ManagedInvocation invocation =
            ManagedInvocation::ForScriptMethod("Game.dll", "Game", "BridgeProbe", "TwoParameters");
        invocation.AddInt(1);
        ScriptingObjectPtr untouched = ScriptingStringNew("kept");
        ScriptingObject* const kept = untouched.Get();
        EXPECT_EQ(invocation.Invoke(&untouched).Get(), nullptr);
        EXPECT_EQ(untouched.Get(), kept) << "a refused call leaves the out-value alone";
        EXPECT_EQ(Game::BridgeProbe::s_Calls, 0);
        EXPECT_EQ(capture.Count(), 0u);
    }
    ManagedInvocation clamped = ManagedInvocation::ForScriptMethod("Game.dll", "Game", "BridgeProbe", "NoParameters");
    clamped.AddInt(5);
    clamped.ClampArgumentsToMethod();
    EXPECT_EQ(clamped.ArgumentCount(), 0);
    clamped.Invoke(nullptr);
    EXPECT_EQ(Game::BridgeProbe::s_Calls, 1);

    ManagedInvocation add = ManagedInvocation::ForScriptMethod("Game.dll", "Game", "BridgeProbe", "Add");
    add.AddInt(40);
    add.AddInt(2);
    ManagedInvocation copy = add;
    EXPECT_EQ(copy.InvokeReturningInt(nullptr), 42) << "the copy's values point at its own slots";

    // A checked call with an argument missing passes null for it, whatever the record's memory
    // held before.
    alignas(ManagedInvocation) unsigned char storage[sizeof(ManagedInvocation)];
    std::memset(storage, 0xA5, sizeof(storage));
    auto* missing = new (storage)
        ManagedInvocation(ManagedInvocation::ForScriptMethod("Game.dll", "Game", "BridgeProbe", "NameOf"));
    missing->SetLogExceptions(false);
    ScriptingObjectPtr raised;
    EXPECT_EQ(missing->InvokeChecked(&raised).Get(), nullptr);
    EXPECT_STREQ(ScriptingClassName(ScriptingClassOfObject(raised.Get())), "NullReferenceException");
    raised = nullptr;
    missing->~ManagedInvocation();
}

TEST_F(ScriptingBridgeTest, EnsureRunningOnMainThreadRefusesOtherThreadsWithTheEngineText)
{
    ManagedInvocation onMain =
        ManagedInvocation::ForScriptMethod("Game.dll", "Game", "BridgeProbe", "CallEnsureRunningOnMainThread");
    ScriptingObjectPtr mainException;
    onMain.Invoke(&mainException);
    EXPECT_EQ(mainException.Get(), nullptr);

    std::pair<std::string, std::string> raised;
    std::thread worker(
        [&]
        {
            EnsureThreadAttached();
            ManagedInvocation invocation = ManagedInvocation::ForScriptMethod("Game.dll", "Game", "BridgeProbe",
                                                                              "CallEnsureRunningOnMainThread");
            invocation.SetLogExceptions(false);
            ScriptingObjectPtr exception;
            invocation.Invoke(&exception);
            if (exception.Get() != nullptr)
                raised = {ScriptingClassName(ScriptingClassOfObject(exception.Get())),
                          Quenix::ToUtf8(static_cast<System::Exception*>(exception.Get())->get_Message())};
            exception = nullptr;
            ScriptingThreadDetach();
        });
    worker.join();
    EXPECT_EQ(raised, (std::pair<std::string, std::string>{
                          "VeltaException", "EnsureRunningOnMainThread can only be called from the main thread"}));
}

TEST_F(ScriptingBridgeTest, AnUnattachedThreadIsRefusedWithALogLine)
{
    Game::BridgeProbe::s_Calls = 0;
    ScopedLogCapture capture;
    std::thread worker(
        []
        {
            ManagedInvocation invocation =
                ManagedInvocation::ForScriptMethod("Game.dll", "Game", "BridgeProbe", "NoParameters");
            invocation.Invoke(nullptr);
        });
    worker.join();
    EXPECT_EQ(Game::BridgeProbe::s_Calls, 0);
    EXPECT_GE(capture.Count(), 1u);
}

TEST_F(ScriptingBridgeTest, ClassLookupsGiveNullAndOnlyTheRequireFormsLog)
{
    EXPECT_NE(FindScriptingClass("mscorlib.dll", "System", "String"), nullptr);
    EXPECT_NE(FindScriptingClass("mscorlib", "System", "Int32"), nullptr);
    ScopedLogCapture capture;
    EXPECT_EQ(FindScriptingClass("Game.dll", "Game", "BridgeProbe/Missing"), nullptr);
    EXPECT_EQ(FindScriptingClass("NoSuch.dll", "Game", "BridgeProbe"), nullptr);
    EXPECT_EQ(FindScriptingMethod("Game.dll", "Game", "BridgeProbe", "Missing"), nullptr);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(RequireScriptingClass("Game.dll", "Game", "Missing"), nullptr);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(capture.Contains("Unable to find type [Game.dll]Game.Missing"));
}

TEST_F(ScriptingBridgeTest, EngineObjectEqualityFollowsTheNativeObject)
{
    GameObject* first = MakeGameObject("First");
    GameObject* second = MakeGameObject("Second");
    ScriptingObjectPtr a(GetOrCreateManagedWrapper(first));
    ScriptingObjectPtr b(GetOrCreateManagedWrapper(second));
    auto* liveA = static_cast<VeltaEngine::Object*>(a.Get());
    auto* liveB = static_cast<VeltaEngine::Object*>(b.Get());
    using VeltaEngine::Object;
    EXPECT_TRUE(Object::IsSameObject(nullptr, nullptr));
    EXPECT_FALSE(Object::IsSameObject(liveA, nullptr));
    EXPECT_FALSE(Object::IsSameObject(liveA, liveB));
    EXPECT_TRUE(Object::IsSameObject(liveA, liveA));
    EXPECT_EQ(liveA->GetInstanceID(), first->GetInstanceID());
    EXPECT_FALSE(liveA->Equals(static_cast<Quenix::Object*>(Quenix::String::FromUtf8("First").Get())));
    DestroyObjectChecked(first, false);
    DestroyObjectChecked(second, false);
    EXPECT_TRUE(Object::IsSameObject(liveA, nullptr));
    EXPECT_TRUE(Object::IsSameObject(nullptr, liveB));
    EXPECT_FALSE(Object::IsSameObject(liveA, liveB)) << "two different dead handles";
    EXPECT_EQ(liveA->GetInstanceID(), 0);
}

TEST_F(ScriptingBridgeTest, PostprocessingCleansTracesAndStopsAtTheStopPrefix)
{
    using VeltaEngine::StackTraceUtility;
    StackTraceUtility::SetProjectFolder("QUENIXTOBEIMPLEMENTED"_qs);
    const Quenix::String raw = "  at Game.A.Run () [0x00012] in <filename unknown>:0\n"
                               "  at Game\\B.Go (System.Int32)\n"
                               "VeltaEngine.StackTraceUtility:ExtractStackTrace ()\n"
                               "Game.C.Later ()\n"_qs;
    EXPECT_EQ(Quenix::ToUtf8(StackTraceUtility::PostprocessStacktrace(raw, true)),
              "Game.A.Run ()\nGame/B.Go (System.Int32)\n");
    EXPECT_EQ(Quenix::ToUtf8(StackTraceUtility::PostprocessStacktrace(raw, false)),
              "Game.A.Run ()\nGame/B.Go (System.Int32)\nVeltaEngine.StackTraceUtility:ExtractStackTrace ()\n"
              "Game.C.Later ()\n");
    EXPECT_EQ(Quenix::ToUtf8(StackTraceUtility::PostprocessStacktrace(nullptr, true)), "");
}
} // namespace

namespace
{
TEST_F(ScriptingBridgeTest, FindObjectsOfTypeReturnsTheWrappersInInstanceIdOrder)
{
    GameObject* first = MakeGameObject("First");
    GameObject* second = MakeGameObject("Second");
    const ScriptingClass* gameObjectClass = FindScriptingClass("VeltaEngine.dll", "VeltaEngine", "GameObject");
    Quenix::Ref<System::Type> type = Quenix::TypeOf(gameObjectClass);
    ScriptingObjectPtr found = Object_FindObjectsOfType(type.Get());
    ASSERT_EQ(ScriptingArrayLength(found.Get()), 2);
    const std::int32_t id0 = ManagedObjectInstanceId(ScriptingArrayGetReference(found.Get(), 0));
    const std::int32_t id1 = ManagedObjectInstanceId(ScriptingArrayGetReference(found.Get(), 1));
    EXPECT_LT(id0, id1);
    EXPECT_TRUE((id0 == first->GetInstanceID() && id1 == second->GetInstanceID()) ||
                (id0 == second->GetInstanceID() && id1 == first->GetInstanceID()));

    ScopedLogCapture capture;
    Quenix::Ref<System::Type> notEngine = Quenix::TypeOf(&Game::BridgeProbe::StaticClass());
    EXPECT_EQ(Object_FindObjectsOfType(notEngine.Get()).Get(), nullptr);
    EXPECT_TRUE(capture.Contains(
        "FindAllObjectsOfType: The type has to be derived from VeltaEngine.Object. Type is BridgeProbe."));
    EXPECT_EQ(Object_FindObjectsOfType(nullptr).Get(), nullptr);
    EXPECT_TRUE(capture.Contains("FindAllObjectsOfType: Invalid Type"));
    DestroyObjectChecked(first, false);
    DestroyObjectChecked(second, false);
}
} // namespace

namespace
{
TEST_F(ScriptingBridgeTest, DestroyingTheEngineObjectLeavesACycleThroughItsWrapperToTheCollector)
{
    GameObject* target = MakeGameObject("Target");
    ScriptingGCHandle weak = kScriptingNoGCHandle;
    {
        Quenix::Ref<Game::CycleWrapper> wrapper = Quenix::New<Game::CycleWrapper>();
        Quenix::Ref<Game::CyclePartner> partner = Quenix::New<Game::CyclePartner>();
        wrapper->partner = partner;
        partner->wrapper = wrapper;
        ASSERT_EQ(BindManagedWrapper(wrapper.Get(), target), wrapper.Get());
        weak = ScriptingGCHandleNewWeak(wrapper.Get());
    }
    ScriptingCollectFull();
    EXPECT_NE(ScriptingGCHandleTarget(weak), nullptr) << "the engine object's strong handle holds the wrapper";
    DestroyObjectChecked(target, false);
    EXPECT_NE(ScriptingGCHandleTarget(weak), nullptr) << "the cycle alone still holds it";
    ScriptingCollectFull();
    EXPECT_EQ(ScriptingGCHandleTarget(weak), nullptr);
    ScriptingGCHandleFree(weak);
}
} // namespace
