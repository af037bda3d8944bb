#include "Platform/Quenix/InternalCallTable.h"
#include "Platform/Quenix/RuntimeExceptions.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

// Each wrapper's slot lives for the process, so every test here uses signature texts of its
// own.
namespace
{
using VeltaEngine::InternalCall;

struct Vector3
{
    float x, y, z;
};

struct Receiver
{
    int id;
};

int g_AddCalls = 0;

int NativeAdd(int a, int b)
{
    ++g_AddCalls;
    return a + b;
}

int NativeTwice(int value)
{
    return value * 2;
}

void NativeGetPosition(Receiver* self, Vector3* position)
{
    *position = {1.0f + static_cast<float>(self->id), 2.0f, 3.0f};
}

void NativeWritesNothing(Receiver*, Vector3*) {}

Vector3 g_Stored{};

void NativeSetPosition(Receiver*, Vector3* position)
{
    g_Stored = *position;
    position->x = -1.0f; // the native side may scribble on its local
}

void NativeCross(Vector3* a, Vector3* b, Vector3* result)
{
    *result = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
}

int NativeRaises(int)
{
    quenix_raise_exception(quenix_new_missing_method("raised by the native side"));
}

template <typename F>
const void* Function(F* function)
{
    return reinterpret_cast<const void*>(function);
}

// The message of a caught MissingMethodException, as UTF-8.
std::string MessageOf(const Quenix::Thrown<System::MissingMethodException>& thrown)
{
    return Quenix::ToUtf8(thrown.Object()->get_Message());
}

class InternalCallWrapper : public testing::Test
{
protected:
    void Register(const char* name, const void* function)
    {
        ASSERT_EQ(m_Table.Add(name, function), InternalCallRegistration::Added) << name;
    }

    InternalCallTable m_Table;
    InternalCallTable::ScopedProcessTable m_Scope{m_Table};
};

TEST_F(InternalCallWrapper, BindsOnTheFirstCallAndThenCallsWithoutResolvingAgain)
{
    using Add = InternalCall<"VeltaTests.Calls::Add(System.Int32,System.Int32)", int(int, int)>;
    Register("VeltaTests.Calls::Add", Function(&NativeAdd));
    EXPECT_EQ(Add::Bound(), nullptr);
    EXPECT_STREQ(Add::kSignature, "VeltaTests.Calls::Add(System.Int32,System.Int32)");

    g_AddCalls = 0;
    EXPECT_EQ(Add::Invoke(2, 3), 5);
    EXPECT_EQ(Add::Bound(), &NativeAdd);

    // With nothing left to resolve against, only the bound slot can answer.
    InternalCallTable empty;
    InternalCallTable::ScopedProcessTable emptyScope(empty);
    EXPECT_EQ(Add::Invoke(4, 5), 9);
    EXPECT_EQ(g_AddCalls, 2);
}

TEST_F(InternalCallWrapper, AnUnregisteredCallRaisesMissingMethodWithItsSignatureOnEveryCall)
{
    using Missing = InternalCall<"VeltaTests.Calls::Missing(System.Int32,VeltaEngine.Vector3&)",
                                 int(int, Vector3*)>;
    Vector3 value{};
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            Missing::Invoke(1, &value);
            ADD_FAILURE() << "the call of an unregistered internal call returned";
        }
        catch (const Quenix::Thrown<System::MissingMethodException>& thrown)
        {
            EXPECT_EQ(MessageOf(thrown),
                      "VeltaTests.Calls::Missing(System.Int32,VeltaEngine.Vector3&)");
        }
        EXPECT_EQ(Missing::Bound(), nullptr);
    }

    // No failure was kept: once the call is registered the same wrapper binds to it.
    Register("VeltaTests.Calls::Missing", Function(+[](int a, Vector3*) { return a + 40; }));
    EXPECT_EQ(Missing::Invoke(2, &value), 42);
    EXPECT_NE(Missing::Bound(), nullptr);
}

TEST_F(InternalCallWrapper, OverloadsBindToTheImplementationOfTheirBareName)
{
    using TwiceInt = InternalCall<"VeltaTests.Calls::Twice(System.Int32)", int(int)>;
    using TwiceShort = InternalCall<"VeltaTests.Calls::Twice(System.Int16)", int(int)>;
    Register("VeltaTests.Calls::Twice", Function(&NativeTwice));
    EXPECT_EQ(TwiceInt::Invoke(4), 8);
    EXPECT_EQ(TwiceShort::Invoke(5), 10);
    EXPECT_EQ(TwiceInt::Bound(), &NativeTwice);
    EXPECT_EQ(TwiceShort::Bound(), &NativeTwice);
}

TEST_F(InternalCallWrapper, ValueTypesTravelThroughPointersToLocalsOfTheWrapper)
{
    using GetPosition =
        InternalCall<"VeltaTests.Mover::INTERNAL_get_position(VeltaEngine.Vector3&)",
                     void(Receiver*, Vector3*)>;
    using SetPosition =
        InternalCall<"VeltaTests.Mover::INTERNAL_set_position(VeltaEngine.Vector3&)",
                     void(Receiver*, Vector3*)>;
    using GetNothing = InternalCall<"VeltaTests.Mover::INTERNAL_get_nothing(VeltaEngine.Vector3&)",
                                    void(Receiver*, Vector3*)>;
    using Cross = InternalCall<"VeltaTests.Mover::INTERNAL_CALL_Cross(VeltaEngine.Vector3&,"
                               "VeltaEngine.Vector3&,VeltaEngine.Vector3&)",
                               void(Vector3*, Vector3*, Vector3*)>;
    Register("VeltaTests.Mover::INTERNAL_get_position", Function(&NativeGetPosition));
    Register("VeltaTests.Mover::INTERNAL_set_position", Function(&NativeSetPosition));
    Register("VeltaTests.Mover::INTERNAL_get_nothing", Function(&NativeWritesNothing));
    Register("VeltaTests.Mover::INTERNAL_CALL_Cross", Function(&NativeCross));

    Receiver receiver{10};
    const Vector3 position = GetPosition::Get(&receiver);
    EXPECT_EQ(position.x, 11.0f);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(position.z, 3.0f);

    // A native side that writes nothing gives the zero-filled local.
    const Vector3 nothing = GetNothing::Get(&receiver);
    EXPECT_EQ(nothing.x, 0.0f);
    EXPECT_EQ(nothing.y, 0.0f);
    EXPECT_EQ(nothing.z, 0.0f);

    const Vector3 value{4.0f, 5.0f, 6.0f};
    SetPosition::Set(&receiver, value);
    EXPECT_EQ(g_Stored.x, 4.0f);
    EXPECT_EQ(g_Stored.z, 6.0f);
    EXPECT_EQ(value.x, 4.0f); // the native side wrote into the wrapper's copy only

    Vector3 a{1.0f, 0.0f, 0.0f};
    Vector3 b{0.0f, 1.0f, 0.0f};
    const Vector3 cross = Cross::InvokeReturningValue(&a, &b);
    EXPECT_EQ(cross.x, 0.0f);
    EXPECT_EQ(cross.y, 0.0f);
    EXPECT_EQ(cross.z, 1.0f);
}

TEST_F(InternalCallWrapper, ExceptionsOfTheNativeSidePassThroughAndTheSlotStaysBound)
{
    using Raises = InternalCall<"VeltaTests.Calls::Raises(System.Int32)", int(int)>;
    Register("VeltaTests.Calls::Raises", Function(&NativeRaises));
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            Raises::Invoke(1);
            ADD_FAILURE() << "the native side's exception did not reach the caller";
        }
        catch (const Quenix::Thrown<System::MissingMethodException>& thrown)
        {
            EXPECT_EQ(MessageOf(thrown), "raised by the native side");
        }
        EXPECT_EQ(Raises::Bound(), &NativeRaises);
    }
}

// Threads that make the first call at once may each resolve; all store the same pointer.
TEST_F(InternalCallWrapper, ThreadsBindingAtOnceAllReachTheNativeFunction)
{
    using Twice = InternalCall<"VeltaTests.Threads::Twice(System.Int32)", int(int)>;
    Register("VeltaTests.Threads::Twice", Function(&NativeTwice));
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<int> results(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back(
            [&, i]
            {
                start.arrive_and_wait();
                results[i] = Twice::Invoke(i);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(results[i], 2 * i);
    EXPECT_EQ(Twice::Bound(), &NativeTwice);
}

static_assert(VeltaEngine::InternalCallSignature("VeltaEngine.Object::get_name()").IsWellFormed());
static_assert(
    VeltaEngine::InternalCallSignature("A.B::C(System.Int32,Outer::Inner)").IsWellFormed());
static_assert(!VeltaEngine::InternalCallSignature("VeltaEngine.Object::get_name").IsWellFormed());
static_assert(
    !VeltaEngine::InternalCallSignature("VeltaEngine.Object::get_name( )").IsWellFormed());
static_assert(!VeltaEngine::InternalCallSignature("::get_name()").IsWellFormed());
static_assert(!VeltaEngine::InternalCallSignature("VeltaEngine.Object::()").IsWellFormed());
static_assert(!VeltaEngine::InternalCallSignature("VeltaEngine.Object.get_name()").IsWellFormed());
} // namespace
