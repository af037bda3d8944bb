#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Invoke.h"
#include "Platform/Quenix/Misc.h"
#include "Platform/Quenix/StackTrace.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/SystemType.h"
#include "Platform/Quenix/Thrown.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace Quenix;
using namespace Quenix::Literals;

class Tracer : public Object
{
    QUENIX_CLASS(Tracer, Object);

public:
    static std::int32_t frames;
    static std::string top;
    static void Capture(float)
    {
        Ref<System::Diagnostics::StackTrace> trace = New<System::Diagnostics::StackTrace>(0, true);
        frames = trace->get_FrameCount();
        Ref<System::Reflection::MethodBase> method = trace->GetFrame(0)->GetMethod();
        top = ToUtf8(method->get_DeclaringType()->get_Name()) + "." + ToUtf8(method->get_Name()) + "(" +
              ToUtf8(method->GetParameters()[0]->get_ParameterType()->get_Name()) + ")";
        EXPECT_EQ(trace->GetFrame(1), nullptr);
        EXPECT_TRUE(trace->GetFrame(0)->GetFileName().IsNull());
    }
};
std::int32_t Tracer::frames = 0;
std::string Tracer::top;

const ClassInfo& Tracer::DescribeQuenixClass()
{
    static const MethodInfo methods[] = {DescribeMethod<&Tracer::Capture>("Capture")};
    static const ClassInfo info = DescribeClass<Tracer>("Tests", "Tracer", methods);
    return info;
}

TEST(QuenixStackTrace, FramesAreTheScriptCallsOfTheThread)
{
    float value = 1.0f;
    void* arguments[] = {&value};
    Ref<Object> exception;
    InvokeMethod(Tracer::StaticClass().methods[0], nullptr, arguments, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(Tracer::frames, 1);
    EXPECT_EQ(Tracer::top, "Tracer.Capture(Single)");
    EXPECT_EQ(New<System::Diagnostics::StackTrace>(0, false)->get_FrameCount(), 0);
}

TEST(QuenixConvert, BoxedValuesBecomeUnsignedIntegers)
{
    EXPECT_EQ(System::Convert::ToUInt32(Box(7).Get()), 7u);
    EXPECT_EQ(System::Convert::ToUInt32(Box(2.5).Get()), 2u);
    EXPECT_EQ(System::Convert::ToUInt32(Box(true).Get()), 1u);
    EXPECT_EQ(System::Convert::ToUInt32(nullptr), 0u);
    EXPECT_THROW(System::Convert::ToUInt32(Box(-1).Get()), Thrown<System::OverflowException>);
    EXPECT_THROW(System::Convert::ToUInt32(Box(std::numeric_limits<double>::quiet_NaN()).Get()),
                 Thrown<System::OverflowException>);
    EXPECT_THROW(System::Convert::ToUInt32(Box("7"_qs).Get()), Thrown<System::InvalidCastException>);
}

TEST(QuenixStack, PushPopAndPeekInLastInFirstOutOrder)
{
    Ref<System::Collections::Stack> stack = New<System::Collections::Stack>();
    for (std::int32_t i = 0; i < 25; ++i)
        stack->Push(Box(i));
    EXPECT_EQ(stack->get_Count(), 25);
    EXPECT_EQ(Unbox<std::int32_t>(stack->Peek()), 24);
    EXPECT_EQ(Unbox<std::int32_t>(stack->Pop()), 24);
    stack->Clear();
    EXPECT_THROW(stack->Pop(), Thrown<System::InvalidOperationException>);
}
} // namespace
