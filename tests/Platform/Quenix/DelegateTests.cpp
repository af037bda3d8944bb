#include "Platform/Quenix/Collector.h"
#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Invoke.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Quenix;

int g_ListenersAlive = 0;

class Listener : public Object
{
    QUENIX_CLASS(Listener, Object);

public:
    Listener() { ++g_ListenersAlive; }
    ~Listener() override { --g_ListenersAlive; }
    std::string* log = nullptr;
    char tag = '?';
    std::int32_t OnValue(std::int32_t value)
    {
        *log += tag;
        return value * 10;
    }
    void OnPing() { *log += tag; }
    Delegate<void()> self;
};

const ClassInfo& Listener::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {DescribeField(&Listener::self, "self", kFieldPrivate)};
    static const MethodInfo methods[] = {
        DescribeMethod<&Listener::OnValue>("OnValue"),
        DescribeMethod<&Listener::OnPing>("OnPing"),
    };
    static const ClassInfo info = DescribeClass<Listener>("Tests", "Listener", fields, methods);
    return info;
}

Ref<Listener> MakeListener(std::string& log, char tag)
{
    Ref<Listener> listener = New<Listener>();
    listener->log = &log;
    listener->tag = tag;
    return listener;
}

using ValueHandler = Delegate<std::int32_t(std::int32_t)>;

TEST(QuenixDelegates, MulticastRunsInOrderAndReturnsTheLastResult)
{
    std::string log;
    Ref<Listener> a = MakeListener(log, 'a');
    Ref<Listener> b = MakeListener(log, 'b');
    ValueHandler handler = ValueHandler::Bind<&Listener::OnValue>(a);
    handler += ValueHandler::Bind<&Listener::OnValue>(b);
    handler += ValueHandler::From([&log](std::int32_t value) {
        log += 'c';
        return value + 1;
    });
    EXPECT_EQ(handler(4), 5);
    EXPECT_EQ(log, "abc");
    EXPECT_EQ(handler.Get()->Count(), 3u);
}

TEST(QuenixDelegates, RemovingTakesTheLastEqualEntry)
{
    std::string log;
    Ref<Listener> a = MakeListener(log, 'a');
    Ref<Listener> b = MakeListener(log, 'b');
    Delegate<void()> ping = Delegate<void()>::Bind<&Listener::OnPing>(a);
    ping += Delegate<void()>::Bind<&Listener::OnPing>(b);
    ping += Delegate<void()>::Bind<&Listener::OnPing>(a);
    ping -= Delegate<void()>::Bind<&Listener::OnPing>(a);
    ping();
    EXPECT_EQ(log, "ab");
    EXPECT_TRUE(Delegate<void()>::Bind<&Listener::OnPing>(a) == Delegate<void()>::Bind<&Listener::OnPing>(a));
    EXPECT_FALSE(Delegate<void()>::Bind<&Listener::OnPing>(a) == Delegate<void()>::Bind<&Listener::OnPing>(b));
    // Removing what is not there changes nothing; removing everything leaves null.
    Delegate<void()> none = ping - Delegate<void()>::From([] {});
    EXPECT_TRUE(none == ping);
    ping -= Delegate<void()>::Bind<&Listener::OnPing>(b);
    ping -= Delegate<void()>::Bind<&Listener::OnPing>(a);
    EXPECT_TRUE(ping == nullptr);
    EXPECT_THROW(ping(), Thrown<System::NullReferenceException>);
}

TEST(QuenixDelegates, ADelegateKnowsItsTargetAndMethodRecord)
{
    std::string log;
    Ref<Listener> a = MakeListener(log, 'a');
    ValueHandler handler = ValueHandler::Bind<&Listener::OnValue>(a);
    EXPECT_EQ(handler.Target(), a);
    ASSERT_NE(handler.Method(), nullptr);
    EXPECT_STREQ(handler.Method()->name, "OnValue");
    EXPECT_EQ(ValueHandler::From([](std::int32_t v) { return v; }).Method(), nullptr);
}

TEST(QuenixDelegates, EventsRaiseTheirWholeChainAndNothingWhenEmpty)
{
    std::string log;
    Ref<Listener> a = MakeListener(log, 'a');
    Event<void()> changed;
    changed.Raise();
    EXPECT_FALSE(changed);
    changed += Delegate<void()>::Bind<&Listener::OnPing>(a);
    changed += Delegate<void()>::From([&log] { log += '!'; });
    changed.Raise();
    EXPECT_EQ(log, "a!");
    changed -= Delegate<void()>::Bind<&Listener::OnPing>(a);
    changed.Raise();
    EXPECT_EQ(log, "a!!");
}

TEST(QuenixDelegates, AnObjectHoldingADelegateToItselfIsCollected)
{
    CollectFull();
    const int before = g_ListenersAlive;
    {
        std::string log;
        Ref<Listener> a = MakeListener(log, 'a');
        a->self = Delegate<void()>::Bind<&Listener::OnPing>(a);
    }
    EXPECT_EQ(g_ListenersAlive, before + 1);
    CollectFull();
    EXPECT_EQ(g_ListenersAlive, before);
}

TEST(QuenixDelegates, ADelegateCrossesAnInvocationAsItsObject)
{
    std::string log;
    Ref<Listener> a = MakeListener(log, 'a');
    ValueHandler handler = ValueHandler::Bind<&Listener::OnValue>(a);
    EXPECT_EQ(handler.Get()->GetClass()->name, std::string("MulticastDelegate"));
    std::int32_t value = 3;
    void* arguments[] = {&value};
    Ref<Object> exception;
    Ref<Object> result = InvokeMethod(Listener::StaticClass().methods[0], a.Get(), arguments, &exception);
    EXPECT_EQ(Unbox<std::int32_t>(result), 30);
}
} // namespace

#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/CreateDelegate.h"

namespace
{
TEST(QuenixDelegates, CreateDelegateBindsAMethodFoundByName)
{
    std::string log;
    Ref<Listener> a = MakeListener(log, 'a');
    const MethodInfo* onValue = FindMethod(&Listener::StaticClass(), "OnValue", 1);
    ValueHandler handler = CreateDelegate<std::int32_t(std::int32_t)>(onValue, Ref<Object>(a));
    EXPECT_EQ(handler(4), 40);
    EXPECT_EQ(log, "a");
    EXPECT_THROW(CreateDelegate<void()>(onValue, Ref<Object>(a)), Thrown<System::ArgumentException>);
    EXPECT_THROW((CreateDelegate<std::int32_t(std::int32_t)>(onValue, nullptr)), Thrown<System::ArgumentException>);
    EXPECT_THROW((CreateDelegate<std::int32_t(std::int32_t)>(nullptr, Ref<Object>(a))), Thrown<System::ArgumentNullException>);
}
} // namespace
