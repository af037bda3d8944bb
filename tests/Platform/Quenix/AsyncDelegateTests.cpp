#include "Platform/Quenix/AsyncDelegate.h"

#include "Platform/Quenix/String.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Quenix;
using namespace Quenix::Literals;

template <class Call>
std::string RaisedClass(Call call)
{
    try
    {
        call();
    }
    catch (const Thrown<System::Exception>& thrown)
    {
        return thrown.Object()->GetClass()->name;
    }
    return "";
}

TEST(AsyncDelegate, TheCallCompletesAtOnceAndEndInvokeHandsBackItsResultOnce)
{
    const Delegate<std::int32_t(std::int32_t)> twice =
        Delegate<std::int32_t(std::int32_t)>::From([](std::int32_t value) { return value * 2; });
    Ref<Object> state = Box(7);
    int callbacks = 0;
    Ref<Object> seen;
    const AsyncCallback done = AsyncCallback::From(
        [&](Ref<Object> result)
        {
            ++callbacks;
            seen = result;
        });

    Ref<AsyncResult> result = BeginInvoke(twice, done, state, 21);
    EXPECT_EQ(callbacks, 1) << "the completion runs before BeginInvoke returns";
    EXPECT_EQ(seen.Get(), result.Get());
    EXPECT_TRUE(result->get_IsCompleted());
    EXPECT_TRUE(result->get_CompletedSynchronously());
    EXPECT_EQ(result->get_AsyncState().Get(), state.Get());
    EXPECT_EQ(EndInvoke(twice, result), 42);
    EXPECT_EQ(RaisedClass([&] { EndInvoke(twice, result); }), "InvalidOperationException");
    EXPECT_EQ(RaisedClass([&] { EndInvoke(twice, Ref<AsyncResult>()); }), "ArgumentNullException");
}

TEST(AsyncDelegate, AnExceptionOfTheCallIsThrownByEndInvoke)
{
    const Delegate<void()> failing =
        Delegate<void()>::From([] { Throw<System::ArgumentException>("bad argument"_qs); });
    Ref<AsyncResult> result = BeginInvoke(failing, AsyncCallback(), nullptr);
    try
    {
        EndInvoke(failing, result);
        ADD_FAILURE() << "EndInvoke did not throw";
    }
    catch (const Thrown<System::ArgumentException>& thrown)
    {
        EXPECT_EQ(ToUtf8(thrown.Object()->get_Message()), "bad argument");
    }
}
} // namespace
