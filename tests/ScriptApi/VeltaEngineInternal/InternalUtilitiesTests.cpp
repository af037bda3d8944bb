#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "ScriptApi/VeltaEngine/FieldAttributes.h"
#include "ScriptApi/VeltaEngineInternal/DelegateUtility.h"
#include "ScriptApi/VeltaEngineInternal/FloatLimits.h"
#include "ScriptApi/VeltaEngineInternal/InferenceRuleAttribute.h"
#include "ScriptApi/VeltaEngineInternal/ObjectStack.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace InternalUtilitiesTests
{
enum class Rule : std::int32_t
{
    FirstArgument = 0,
    ArrayOfFirstArgument = 3,
};
QUENIX_ENUM(Rule);

const Quenix::ClassInfo& QuenixDescribeEnum(Rule)
{
    static const Quenix::EnumValueInfo values[] = {{"FirstArgument", 0},
                                                   {"ArrayOfFirstArgument", 3}};
    static const Quenix::ClassInfo info = Quenix::DescribeEnum<Rule>("", "Rule", values);
    return info;
}

class Counter final : public Quenix::Object
{
    QUENIX_CLASS(Counter, Quenix::Object);

public:
    Counter() = default;
    std::int32_t Add(std::int32_t amount) { return total += amount; }
    static std::int32_t Twice(std::int32_t value) { return value * 2; }

    std::int32_t total = 0;
};

const Quenix::ClassInfo& Counter::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&Counter::Add>("Add"),
        DescribeMethod<&Counter::Twice>("Twice"),
    };
    static const ClassInfo info =
        DescribeClass<Counter>("InternalUtilitiesTests", "Counter", methods);
    return info;
}
} // namespace InternalUtilitiesTests

namespace
{
using namespace Quenix::Literals;
using InternalUtilitiesTests::Counter;
using InternalUtilitiesTests::Rule;
using Quenix::Ref;
using VeltaEngineInternal::DelegateUtility;
using Adder = std::int32_t(std::int32_t);

class InternalUtilitiesTest : public ScriptingBridgeTest
{
protected:
    static const Quenix::MethodInfo* MethodNamed(const char* name)
    {
        return Quenix::FindMethod(&Counter::StaticClass(), name, 1);
    }
};

TEST(FloatLimitsTest, TheStaticConstructorSetsTheSmallestNormalFloatAndFlushesToZero)
{
    using VeltaEngineInternal::FloatLimits;
    EXPECT_TRUE(FloatLimits::FlushesToZero());
    EXPECT_EQ(std::bit_cast<std::uint32_t>(FloatLimits::MinNormal()), 0x00800000u);
    EXPECT_EQ(FloatLimits::MinNormal(), 1.17549435e-38f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(FloatLimits::MinDenormal()), 0x00000001u);
}

TEST_F(InternalUtilitiesTest, FieldAttributesKeepTheirArguments)
{
    EXPECT_EQ(Quenix::New<VeltaEngine::VerticalGapAttribute>()->gapHeight, 8.0f);
    EXPECT_EQ(Quenix::New<VeltaEngine::VerticalGapAttribute>(2.5f)->gapHeight, 2.5f);
    Ref<VeltaEngine::MultiLineFieldAttribute> lines =
        Quenix::New<VeltaEngine::MultiLineFieldAttribute>(2, 6);
    EXPECT_EQ(lines->minLineCount, 2);
    EXPECT_EQ(lines->maxLineCount, 6);
    EXPECT_EQ(Quenix::ToUtf8(Quenix::New<VeltaEngine::HintAttribute>("Pitch speed"_qs)->hintText),
              "Pitch speed");
    // The annotations are attributes for the class library's reflection.
    EXPECT_TRUE(Quenix::IsSubclassOf(&VeltaEngine::HintAttribute::StaticClass(),
                                     &Quenix::Corlib::Attribute()));
}

TEST_F(InternalUtilitiesTest, AnInferenceRuleIsStoredAsTheTextOfItsValue)
{
    EXPECT_EQ(Quenix::ToUtf8(Quenix::New<VeltaEngineInternal::InferenceRuleAttribute>(
                                 Rule::ArrayOfFirstArgument)
                                 ->ToString()),
              "ArrayOfFirstArgument");
    EXPECT_EQ(
        Quenix::ToUtf8(
            Quenix::New<VeltaEngineInternal::InferenceRuleAttribute>("Custom"_qs)->ToString()),
        "Custom");
}

TEST_F(InternalUtilitiesTest, TheObjectStackIsTheLibrarysStack)
{
    Ref<VeltaEngineInternal::ObjectStack> stack = Quenix::New<VeltaEngineInternal::ObjectStack>();
    stack->Push(Quenix::Box(1));
    stack->Push(Quenix::Box(2));
    EXPECT_EQ(Quenix::Unbox<std::int32_t>(stack->Pop()), 2);
    EXPECT_EQ(stack->get_Count(), 1);
    EXPECT_TRUE(Quenix::IsSubclassOf(&VeltaEngineInternal::ObjectStack::StaticClass(),
                                     &System::Collections::Stack::StaticClass()));
}

TEST_F(InternalUtilitiesTest, DelegatesAreMadeFromMethodRecordsAndGiveTheirMethodBack)
{
    Ref<Counter> counter = Quenix::New<Counter>();
    const Quenix::MethodInfo* add = MethodNamed("Add");
    ASSERT_NE(add, nullptr);
    const Quenix::Delegate<Adder> bound = DelegateUtility::CreateBoundDelegate<Adder>(add, counter);
    EXPECT_EQ(bound(3), 3);
    EXPECT_EQ(bound(4), 7);

    const Quenix::MethodInfo* twice = MethodNamed("Twice");
    EXPECT_EQ(DelegateUtility::CreateUnboundDelegate<Adder>(twice)(21), 42);
    EXPECT_EQ(DelegateUtility::MethodOf(Quenix::Delegate<Adder>::Bind<&Counter::Add>(counter)),
              add);
}

TEST_F(InternalUtilitiesTest, BindingFailuresAndANullDelegateRaise)
{
    const Quenix::MethodInfo* add = MethodNamed("Add");
    // An instance method needs a target; a signature of the wrong length does not fit.
    EXPECT_THROW(DelegateUtility::CreateUnboundDelegate<Adder>(add),
                 Quenix::Thrown<System::ArgumentException>);
    EXPECT_THROW(
        (DelegateUtility::CreateBoundDelegate<std::int32_t()>(add, Quenix::New<Counter>())),
        Quenix::Thrown<System::ArgumentException>);
    EXPECT_THROW(DelegateUtility::MethodOf(Quenix::Delegate<Adder>()),
                 Quenix::Thrown<System::NullReferenceException>);
}
} // namespace
