#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Cast.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Invoke.h"
#include "Platform/Quenix/Runtime.h"
#include "Platform/Quenix/RuntimeExceptions.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
using namespace Quenix;
using namespace Quenix::Literals;

class Thrower : public Object
{
    QUENIX_CLASS(Thrower, Object);

public:
    Ref<Thrower> other;
    void Dereference() { other->other = nullptr; }
    static void ThrowFormat() { Throw<System::FormatException>("bad cell"_qs); }
    static std::int32_t Add(std::int32_t a, std::int32_t b) { return a + b; }
    static void FailNatively() { throw std::runtime_error("disk gone"); }
    void Touch() { ++touches; }
    std::int32_t touches = 0;
};

const ClassInfo& Thrower::DescribeQuenixClass()
{
    static const MethodInfo methods[] = {
        DescribeMethod<&Thrower::Dereference>("Dereference"),
        DescribeMethod<&Thrower::ThrowFormat>("ThrowFormat"),
        DescribeMethod<&Thrower::Add>("Add"),
        DescribeMethod<&Thrower::FailNatively>("FailNatively"),
        DescribeMethod<&Thrower::Touch>("Touch"),
    };
    static const ClassInfo info = DescribeClass<Thrower>("Tests", "Thrower", methods);
    return info;
}

std::string MessageOf(const ThrownException& thrown)
{
    return ToUtf8(static_cast<System::Exception*>(thrown.Object())->get_Message());
}

TEST(QuenixExceptions, RuntimeFaultsRaiseTheClassLibrarysExceptions)
{
    Ref<Thrower> thrower = New<Thrower>();
    EXPECT_THROW(thrower->Dereference(), Thrown<System::NullReferenceException>);

    Array<std::int32_t> values = Array<std::int32_t>::New(2);
    EXPECT_THROW(values[2], Thrown<System::IndexOutOfRangeException>);
    EXPECT_THROW(values[-1], Thrown<System::IndexOutOfRangeException>);

    Ref<Object> boxed = Box(3);
    try
    {
        Cast<System::Exception>(boxed);
        FAIL() << "the cast went through";
    }
    catch (const Thrown<System::InvalidCastException>& thrown)
    {
        EXPECT_EQ(MessageOf(thrown), "Unable to cast object of type 'System.Int32' to type 'System.Exception'.");
    }
    EXPECT_EQ(As<System::Exception>(boxed), nullptr);
    EXPECT_THROW(Unbox<float>(boxed), Thrown<System::InvalidCastException>);
    EXPECT_EQ(Unbox<std::int32_t>(boxed), 3);
}

TEST(QuenixExceptions, ATypedCatchTakesDerivedExceptions)
{
    try
    {
        Throw<System::ArgumentNullException>("target"_qs);
    }
    catch (const Thrown<System::ArgumentException>& thrown)
    {
        EXPECT_EQ(ToUtf8(thrown.Object()->get_ParamName()), "target");
        EXPECT_EQ(MessageOf(thrown), "Value cannot be null.\nParameter name: target");
        return;
    }
    FAIL() << "not caught as an argument exception";
}

TEST(QuenixExceptions, RaisingAnExceptionObjectThrowsItAsItsOwnClass)
{
    Ref<System::Exception> inner = New<System::InvalidOperationException>("first"_qs);
    Ref<System::Exception> outer = New<System::FormatException>("second"_qs, inner);
    try
    {
        quenix_raise_exception(outer.Get());
    }
    catch (const Thrown<System::FormatException>& thrown)
    {
        EXPECT_EQ(thrown.Object(), outer.Get());
        EXPECT_EQ(thrown.Object()->get_InnerException(), inner);
        return;
    }
    FAIL() << "not caught as a format exception";
}

TEST(QuenixExceptions, AMissingMethodCarriesTheExactSignatureText)
{
    const char* signature = "VeltaEngine.Object::Destroy(VeltaEngine.Object,System.Single)";
    Object* exception = quenix_new_missing_method(signature);
    ASSERT_EQ(exception->GetClass(), &System::MissingMethodException::StaticClass());
    EXPECT_THROW(quenix_raise_exception(exception), Thrown<System::MissingMemberException>);
    try
    {
        quenix_raise_exception(quenix_new_missing_method(signature));
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_EQ(MessageOf(thrown), signature);
    }
    EXPECT_THROW(quenix_raise_exception(nullptr), Thrown<System::NullReferenceException>);
}

TEST(QuenixExceptions, AnInvocationCapturesTheExceptionWithTheFramesStackTrace)
{
    RuntimeInitialize("QUENIX Root Domain");
    const MethodInfo& throwFormat = Thrower::StaticClass().methods[1];
    Ref<Object> exception;
    EXPECT_EQ(InvokeMethod(throwFormat, nullptr, nullptr, &exception), nullptr);
    ASSERT_NE(exception.Get(), nullptr);
    ASSERT_EQ(exception->GetClass(), &System::FormatException::StaticClass());
    auto* format = static_cast<System::FormatException*>(exception.Get());
    EXPECT_EQ(ToUtf8(format->get_Message()), "bad cell");
    EXPECT_NE(ToUtf8(format->get_StackTrace()).find("ThrowFormat ()"), std::string::npos)
        << ToUtf8(format->get_StackTrace());

    std::int32_t a = 40;
    std::int32_t b = 2;
    void* arguments[] = {&a, &b};
    Ref<Object> sum = InvokeMethod(Thrower::StaticClass().methods[2], nullptr, arguments, &exception);
    EXPECT_EQ(exception.Get(), nullptr);
    EXPECT_EQ(Unbox<std::int32_t>(sum), 42);

    // A null target of an instance method raises inside the invocation.
    EXPECT_EQ(InvokeMethod(Thrower::StaticClass().methods[0], nullptr, nullptr, &exception), nullptr);
    EXPECT_EQ(exception->GetClass(), &System::NullReferenceException::StaticClass());
}

TEST(QuenixExceptions, ACallWithoutArgumentsReturnsTheExceptionItRaised)
{
    RuntimeInitialize("QUENIX Root Domain");
    const MethodInfo* methods = Thrower::StaticClass().methods;
    Ref<Thrower> thrower = New<Thrower>();
    EXPECT_EQ(InvokeWithoutArguments(methods[4], thrower.Get()), nullptr);
    EXPECT_EQ(thrower->touches, 1);

    Ref<Object> format = InvokeWithoutArguments(methods[1], nullptr);
    ASSERT_NE(format.Get(), nullptr);
    ASSERT_EQ(format->GetClass(), &System::FormatException::StaticClass());
    EXPECT_NE(ToUtf8(static_cast<System::Exception*>(format.Get())->get_StackTrace()).find("ThrowFormat ()"),
              std::string::npos);
    Ref<Object> nullTarget = InvokeWithoutArguments(methods[0], nullptr);
    ASSERT_NE(nullTarget.Get(), nullptr);
    EXPECT_EQ(nullTarget->GetClass(), &System::NullReferenceException::StaticClass());
}

TEST(QuenixExceptions, ANativeFailureInsideACallBecomesAnExceptionWithItsText)
{
    RuntimeInitialize("QUENIX Root Domain");
    const MethodInfo& failNatively = Thrower::StaticClass().methods[3];
    Ref<Object> fromPerFrameCall = InvokeWithoutArguments(failNatively, nullptr);
    Ref<Object> exception;
    EXPECT_EQ(InvokeMethod(failNatively, nullptr, nullptr, &exception), nullptr);
    for (const Ref<Object>& caught : {fromPerFrameCall, exception})
    {
        ASSERT_NE(caught.Get(), nullptr);
        ASSERT_EQ(caught->GetClass(), &System::Exception::StaticClass());
        EXPECT_EQ(ToUtf8(static_cast<System::Exception*>(caught.Get())->get_Message()), "disk gone");
    }
}

TEST(QuenixExceptions, NullMessagesReadAsTheDefaultTextAndEmptyOnesStayEmpty)
{
    EXPECT_EQ(ToUtf8(New<System::NullReferenceException>()->get_Message()),
              "Object reference not set to an instance of an object.");
    EXPECT_EQ(ToUtf8(New<System::NullReferenceException>(String::Empty())->get_Message()), "");
    EXPECT_EQ(ToUtf8(New<System::Exception>()->get_Message()), "Exception of type 'System.Exception' was thrown.");
}
} // namespace
