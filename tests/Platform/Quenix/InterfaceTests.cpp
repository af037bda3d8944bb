#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Collector.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/IRef.h"
#include "Platform/Quenix/Invoke.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Platform/Quenix/WeakRef.h"

#include <gtest/gtest.h>

namespace
{
using namespace Quenix;

class IMachineState
{
    QUENIX_INTERFACE(IMachineState);

public:
    virtual ~IMachineState() = default;
    virtual std::int32_t Enter(std::int32_t from) = 0;
};

const ClassInfo& IMachineState::DescribeQuenixClass()
{
    static const MethodInfo methods[] = {DescribeMethod<&IMachineState::Enter>("Enter")};
    static const ClassInfo info = DescribeInterface("Tests", "IMachineState", methods);
    return info;
}

class IdleState : public Object, public IMachineState
{
    QUENIX_CLASS(IdleState, Object);

public:
    std::int32_t Enter(std::int32_t from) override { return from + 100; }
    IRef<IMachineState> next; // followed by the collector through its object
};

const ClassInfo& IdleState::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {DescribeField(&IdleState::next, "next", kFieldPrivate)};
    static const ClassInfo info = DescribeClass<IdleState>("Tests", "IdleState", fields, Interfaces<IMachineState>());
    return info;
}

TEST(QuenixInterfaces, AnInterfaceReferenceCallsTheImplementationAndCountsTheObject)
{
    Ref<IdleState> idle = New<IdleState>();
    IRef<IMachineState> state = idle;
    EXPECT_EQ(state->Enter(1), 101);
    EXPECT_EQ(state.ObjectRef(), idle);
    EXPECT_TRUE(IsSubclassOf(idle->GetClass(), &IMachineState::StaticClass()));
    EXPECT_EQ(IRef<IMachineState>::From(Ref<Object>(idle)).Get(), state.Get());
    EXPECT_EQ(IRef<IMachineState>::From(Ref<Object>(New<System::Exception>())), nullptr);
    EXPECT_THROW(IRef<IMachineState>()->Enter(0), Thrown<System::NullReferenceException>);
    WeakRef<IdleState> watch(idle);
    idle = nullptr;
    EXPECT_NE(watch.Lock(), nullptr); // the interface reference holds it
    state = nullptr;
    EXPECT_EQ(watch.Lock(), nullptr);
}

TEST(QuenixInterfaces, TheInterfacesMethodRecordCallsAnyImplementation)
{
    Ref<IdleState> idle = New<IdleState>();
    std::int32_t from = 5;
    void* arguments[] = {&from};
    Ref<Object> exception;
    Ref<Object> result = InvokeMethod(IMachineState::StaticClass().methods[0], idle.Get(), arguments, &exception);
    EXPECT_EQ(Unbox<std::int32_t>(result), 105);
}

TEST(QuenixInterfaces, ACycleThroughInterfaceReferencesIsCollected)
{
    WeakRef<IdleState> watch;
    {
        Ref<IdleState> a = New<IdleState>();
        Ref<IdleState> b = New<IdleState>();
        a->next = b;
        b->next = a;
        watch = a;
    }
    EXPECT_NE(watch.Lock(), nullptr);
    CollectFull();
    EXPECT_EQ(watch.Lock(), nullptr);
}
} // namespace
