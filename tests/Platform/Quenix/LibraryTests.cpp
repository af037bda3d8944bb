#include "Platform/Quenix/AppDomain.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Collector.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/EnumeratorPromise.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/Invoke.h"
#include "Platform/Quenix/Math.h"
#include "Platform/Quenix/StringBuilder.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace Quenix;
using namespace Quenix::Literals;

int g_RunnersAlive = 0;

class Runner : public Object
{
    QUENIX_CLASS(Runner, Object);

public:
    Runner() { ++g_RunnersAlive; }
    ~Runner() override { --g_RunnersAlive; }
    std::int32_t steps = 0;
    Enumerator running;

    Enumerator Count(std::int32_t limit)
    {
        for (std::int32_t i = 0; i < limit; ++i)
        {
            ++steps;
            co_yield Ref<Object>(Box(i));
        }
    }
    Enumerator Outer()
    {
        co_yield nullptr;
        co_yield Count(2);
        ++steps;
    }
    Enumerator FailOnSecondStep()
    {
        co_yield nullptr;
        Throw<System::InvalidOperationException>("stop"_qs);
    }
};

const ClassInfo& Runner::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {DescribeField(&Runner::running, "running", kFieldPrivate)};
    static const MethodInfo methods[] = {DescribeMethod<&Runner::Count>("Count")};
    static const ClassInfo info = DescribeClass<Runner>("Tests", "Runner", fields, methods);
    return info;
}
} // namespace


namespace
{
TEST(QuenixEnumerator, ACoroutineStepsToEachYieldAndEnds)
{
    Ref<Runner> runner = New<Runner>();
    Enumerator counting = runner->Count(2);
    EXPECT_EQ(runner->steps, 0); // nothing runs before the first step
    ASSERT_TRUE(counting.MoveNext());
    EXPECT_EQ(Unbox<std::int32_t>(counting.get_Current()), 0);
    ASSERT_TRUE(counting.MoveNext());
    EXPECT_EQ(Unbox<std::int32_t>(counting.get_Current()), 1);
    EXPECT_FALSE(counting.MoveNext());
    EXPECT_EQ(counting.get_Current(), nullptr);
    EXPECT_FALSE(counting.MoveNext());
    EXPECT_EQ(runner->steps, 2);
}

TEST(QuenixEnumerator, ANestedCoroutineIsYieldedAsItsEnumerator)
{
    Ref<Runner> runner = New<Runner>();
    Enumerator outer = runner->Outer();
    ASSERT_TRUE(outer.MoveNext());
    EXPECT_EQ(outer.get_Current(), nullptr);
    ASSERT_TRUE(outer.MoveNext());
    Ref<Object> nested = outer.get_Current();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetClass(), &EnumeratorObject::StaticClass());
    EXPECT_TRUE(IsSubclassOf(nested->GetClass(), &System::Collections::IEnumerator::StaticClass()));
    // The engine steps it through the interface's method records.
    const MethodInfo* moveNext = FindMethod(&System::Collections::IEnumerator::StaticClass(), "MoveNext", 0);
    ASSERT_NE(moveNext, nullptr);
    Ref<Object> exception;
    EXPECT_TRUE(Unbox<bool>(InvokeMethod(*moveNext, nested.Get(), nullptr, &exception)));
    EXPECT_EQ(runner->steps, 1);
    EXPECT_FALSE(outer.MoveNext());
    EXPECT_EQ(runner->steps, 2);
    // An object that implements no IEnumerator is refused by the interface's record.
    InvokeMethod(*moveNext, runner.Get(), nullptr, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetClass(), &System::InvalidCastException::StaticClass());
}

TEST(QuenixEnumerator, AnExceptionOfTheBodyComesOutOfMoveNextAndEndsIt)
{
    Ref<Runner> runner = New<Runner>();
    Enumerator failing = runner->FailOnSecondStep();
    EXPECT_TRUE(failing.MoveNext());
    EXPECT_THROW(failing.MoveNext(), Thrown<System::InvalidOperationException>);
    EXPECT_FALSE(failing.MoveNext());
    EXPECT_THROW(failing.Get()->Reset(), Thrown<System::NotSupportedException>);
}

TEST(QuenixEnumerator, TheFrameKeepsItsOwnerAliveAndACycleThroughItIsCollected)
{
    CollectFull();
    const int before = g_RunnersAlive;
    Enumerator orphan;
    {
        Ref<Runner> runner = New<Runner>();
        orphan = runner->Count(3);
    }
    EXPECT_EQ(g_RunnersAlive, before + 1);
    EXPECT_TRUE(orphan.MoveNext());
    orphan = Enumerator();
    EXPECT_EQ(g_RunnersAlive, before);
    {
        Ref<Runner> runner = New<Runner>();
        runner->running = runner->Count(3);
        runner->running.MoveNext();
    }
    EXPECT_EQ(g_RunnersAlive, before + 1);
    CollectFull();
    EXPECT_EQ(g_RunnersAlive, before);
}

TEST(QuenixStringBuilder, AppendsInsertsAndRemoves)
{
    Ref<System::Text::StringBuilder> builder = New<System::Text::StringBuilder>(16);
    builder->Append("a"_qs)->Append(u'b')->Append(FormatArg(12))->Append(FormatArg(0.5f))->AppendLine();
    builder->AppendFormat("{0}-{1}"_qs, 1, "x"_qs);
    EXPECT_EQ(ToUtf8(builder->ToString()), "ab120.5\n1-x");
    builder->Insert(0, ">"_qs)->Remove(1, 2)->Replace("-"_qs, "+"_qs);
    EXPECT_EQ(ToUtf8(builder->ToString()), ">120.5\n1+x");
    builder->set_Length(3);
    EXPECT_EQ(ToUtf8(builder->ToString()), ">12");
    EXPECT_EQ(builder->get_Chars(1), u'1');
    EXPECT_THROW(builder->get_Chars(3), Thrown<System::IndexOutOfRangeException>);
    EXPECT_THROW(builder->Remove(2, 2), Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(New<System::Text::StringBuilder>(-1), Thrown<System::ArgumentOutOfRangeException>);
}

TEST(QuenixStringReader, LinesEndAtLineFeedCarriageReturnOrBoth)
{
    Ref<System::IO::StringReader> reader = New<System::IO::StringReader>("one\r\ntwo\rthree\n\nfour"_qs);
    const char* expected[] = {"one", "two", "three", "", "four"};
    for (const char* line : expected)
        EXPECT_EQ(ToUtf8(reader->ReadLine()), line);
    EXPECT_TRUE(reader->ReadLine().IsNull());
    Ref<System::IO::StringReader> rest = New<System::IO::StringReader>("ab\ncd"_qs);
    EXPECT_EQ(rest->Read(), 'a');
    EXPECT_EQ(rest->Peek(), 'b');
    EXPECT_EQ(ToUtf8(rest->ReadToEnd()), "b\ncd");
    EXPECT_EQ(rest->Read(), -1);
    rest->Dispose();
    EXPECT_THROW(rest->ReadLine(), Thrown<System::ObjectDisposedException>);
}

TEST(QuenixMath, RoundingAndEdgeCasesFollowTheClassLibrary)
{
    using System::Math;
    EXPECT_EQ(Math::Round(2.5), 2.0);
    EXPECT_EQ(Math::Round(3.5), 4.0);
    EXPECT_EQ(Math::Round(-2.5), -2.0);
    EXPECT_EQ(Math::Round(1.2345, 2), 1.23);
    EXPECT_EQ(Math::Sign(-3.0), -1);
    EXPECT_THROW(Math::Sign(std::numeric_limits<double>::quiet_NaN()), Thrown<System::ArithmeticException>);
    EXPECT_THROW(Math::Abs(std::numeric_limits<std::int32_t>::min()), Thrown<System::OverflowException>);
    EXPECT_TRUE(std::isnan(Math::Max(std::numeric_limits<double>::quiet_NaN(), 1.0)));
    EXPECT_TRUE(std::isnan(Math::Min(1.0, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_DOUBLE_EQ(Math::Log(8.0, 2.0), 3.0);
    EXPECT_TRUE(std::isnan(Math::Log(8.0, 1.0)));
    EXPECT_THROW(Math::Round(1.0, 16), Thrown<System::ArgumentOutOfRangeException>);
}

struct UnhandledLog
{
    static inline int calls = 0;
    static inline Object* last = nullptr;
    static void Handler(const Ref<Object>&, const Ref<System::UnhandledExceptionEventArgs>& e)
    {
        ++calls;
        last = e->get_ExceptionObject().Get();
    }
};

TEST(QuenixAppDomain, TheUnhandledExceptionEventReachesItsHandlers)
{
    Ref<System::AppDomain> domain = System::AppDomain::get_CurrentDomain();
    EXPECT_EQ(domain, System::AppDomain::get_CurrentDomain());
    Ref<Object> exception(New<System::InvalidOperationException>());
    EXPECT_FALSE(System::AppDomain::ReportUnhandledException(exception.Get(), false));
    const auto handler = System::UnhandledExceptionEventHandler::Bind<&UnhandledLog::Handler>();
    domain->add_UnhandledException(handler);
    EXPECT_TRUE(System::AppDomain::ReportUnhandledException(exception.Get(), false));
    EXPECT_EQ(UnhandledLog::calls, 1);
    EXPECT_EQ(UnhandledLog::last, exception.Get());
    domain->remove_UnhandledException(handler);
    EXPECT_FALSE(System::AppDomain::ReportUnhandledException(exception.Get(), false));
}

TEST(QuenixCorlib, TheClassesTheEngineLooksUpAreInTheCoreLibrary)
{
    const char* classes[][2] = {
        {"System", "Object"},           {"System", "String"},        {"System", "Int32"},
        {"System", "Single"},           {"System", "Boolean"},       {"System", "ValueType"},
        {"System", "Enum"},             {"System", "MulticastDelegate"}, {"System", "Type"},
        {"System", "IDisposable"},      {"System.Collections", "IEnumerator"},
        {"System.Collections.Generic", "List`1"}, {"System.Collections.Generic", "Dictionary`2"},
        {"System.Text", "StringBuilder"}, {"System", "AppDomain"},   {"System", "MissingMethodException"},
    };
    for (const auto& name : classes)
        EXPECT_NE(CorlibImage().FindClass(name[0], name[1]), nullptr) << name[0] << "." << name[1];
    EXPECT_NE(FindMethod(CorlibImage().FindClass("System.Collections", "IEnumerator"), "get_Current", 0), nullptr);
    EXPECT_NE(FindMethod(CorlibImage().FindClass("System", "IDisposable"), "Dispose", -1), nullptr);
}
} // namespace
