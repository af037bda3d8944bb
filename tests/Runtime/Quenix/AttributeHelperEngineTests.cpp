#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Reflection.h"
#include "Platform/Quenix/SystemType.h"
#include "Runtime/Scripting/ManagedAttributeQueries.h"
#include "ScriptApi/VeltaEngine/AttributeHelperEngine.h"
#include "ScriptApi/VeltaEngine/ComponentAttributes.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/Transform.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

#include <string>
#include <vector>

namespace AttributeTests
{
using VeltaEngine::QuenixBehaviour;

#define ATTRIBUTE_TEST_CLASS(Name, Parent)                                                         \
    class Name : public Parent                                                                     \
    {                                                                                              \
        QUENIX_CLASS(Name, Parent);                                                                \
    };

ATTRIBUTE_TEST_CLASS(DirectRequirer, QuenixBehaviour)
ATTRIBUTE_TEST_CLASS(Middle, QuenixBehaviour)
ATTRIBUTE_TEST_CLASS(DeepRequirer, Middle)
ATTRIBUTE_TEST_CLASS(TwiceRequirer, DirectRequirer)
ATTRIBUTE_TEST_CLASS(SingleBase, QuenixBehaviour)
ATTRIBUTE_TEST_CLASS(SingleDerived, SingleBase)
ATTRIBUTE_TEST_CLASS(OrderedBase, QuenixBehaviour)
ATTRIBUTE_TEST_CLASS(OrderedDerived, OrderedBase)
ATTRIBUTE_TEST_CLASS(Plain, QuenixBehaviour)
#undef ATTRIBUTE_TEST_CLASS

using namespace Quenix;
using VeltaEngine::DefaultExecutionOrder;
using VeltaEngine::RequiredComponentsAttribute;
using VeltaEngine::RunsInEditorAttribute;
using VeltaEngine::SinglePerGameObjectAttribute;
using VeltaEngine::Transform;

const ClassInfo& DirectRequirer::DescribeQuenixClass()
{
    static const AttributeInfo attributes[] = {
        TypeAttribute<RequiredComponentsAttribute, Transform>()};
    static const ClassInfo info = DescribeClass<DirectRequirer>("", "DirectRequirer", attributes);
    return info;
}
const ClassInfo& Middle::DescribeQuenixClass()
{
    static const ClassInfo info = DescribeClass<Middle>("", "Middle");
    return info;
}
const ClassInfo& DeepRequirer::DescribeQuenixClass()
{
    static const AttributeInfo attributes[] = {
        TypeAttribute<RequiredComponentsAttribute, Transform>()};
    static const ClassInfo info = DescribeClass<DeepRequirer>("", "DeepRequirer", attributes);
    return info;
}
const ClassInfo& TwiceRequirer::DescribeQuenixClass()
{
    static const AttributeInfo attributes[] = {
        TypeAttribute<RequiredComponentsAttribute, QuenixBehaviour, Transform>()};
    static const ClassInfo info = DescribeClass<TwiceRequirer>("", "TwiceRequirer", attributes);
    return info;
}
const ClassInfo& SingleBase::DescribeQuenixClass()
{
    static const AttributeInfo attributes[] = {Attribute<SinglePerGameObjectAttribute>(),
                                               Attribute<RunsInEditorAttribute>()};
    static const ClassInfo info = DescribeClass<SingleBase>("", "SingleBase", attributes);
    return info;
}
const ClassInfo& SingleDerived::DescribeQuenixClass()
{
    static const AttributeInfo attributes[] = {Attribute<SinglePerGameObjectAttribute>()};
    static const ClassInfo info = DescribeClass<SingleDerived>("", "SingleDerived", attributes);
    return info;
}
const ClassInfo& OrderedBase::DescribeQuenixClass()
{
    static const AttributeInfo attributes[] = {Attribute<DefaultExecutionOrder>(nullptr, -50)};
    static const ClassInfo info = DescribeClass<OrderedBase>("", "OrderedBase", attributes);
    return info;
}
const ClassInfo& OrderedDerived::DescribeQuenixClass()
{
    static const ClassInfo info = DescribeClass<OrderedDerived>("", "OrderedDerived");
    return info;
}
const ClassInfo& Plain::DescribeQuenixClass()
{
    static const ClassInfo info = DescribeClass<Plain>("", "Plain");
    return info;
}
} // namespace AttributeTests

namespace
{
using namespace AttributeTests;
using Helper = VeltaEngine::AttributeHelperEngine;

template <class T>
Helper::TypeRef TypeOfClass()
{
    return Quenix::TypeOf(&T::StaticClass());
}

// The class names of a result array, "null" for empty slots.
std::vector<std::string> NamesOf(const Quenix::Array<Helper::TypeRef>& types)
{
    std::vector<std::string> names;
    for (const Helper::TypeRef& type : types)
        names.push_back(type.Get() == nullptr ? "null" : type->Described()->name);
    return names;
}

using Names = std::vector<std::string>;

TEST_F(BehaviourTest, RequiredComponentsKeepTheSlotsOnlyDirectlyBelowTheBehaviourClass)
{
    EXPECT_EQ(NamesOf(Helper::GetRequiredComponents(TypeOfClass<DirectRequirer>())),
              (Names{"Transform", "null", "null"}));
    EXPECT_EQ(NamesOf(Helper::GetRequiredComponents(TypeOfClass<DeepRequirer>())),
              (Names{"Transform"}));
    EXPECT_EQ(NamesOf(Helper::GetRequiredComponents(TypeOfClass<TwiceRequirer>())),
              (Names{"QuenixBehaviour", "Transform", "Transform"}));
    EXPECT_TRUE(Helper::GetRequiredComponents(TypeOfClass<Plain>()).IsNull());
    EXPECT_TRUE(Helper::GetRequiredComponents(nullptr).IsNull());
}

TEST_F(BehaviourTest, TheOtherAttributeQueriesWalkTheChainTheirOwnWay)
{
    EXPECT_EQ(Helper::GetParentTypeDisallowingMultipleInclusion(TypeOfClass<SingleDerived>()).Get(),
              TypeOfClass<SingleBase>().Get())
        << "the base-most class wins";
    EXPECT_TRUE(Helper::CheckIsEditorScript(TypeOfClass<SingleDerived>()));
    EXPECT_EQ(Helper::GetDefaultExecutionOrderFor(TypeOfClass<OrderedDerived>()), -50)
        << "inherited";
    EXPECT_EQ(Helper::GetParentTypeDisallowingMultipleInclusion(TypeOfClass<Plain>()).Get(),
              nullptr);
    EXPECT_FALSE(Helper::CheckIsEditorScript(TypeOfClass<Plain>()));
    EXPECT_EQ(Helper::GetDefaultExecutionOrderFor(TypeOfClass<Plain>()), 0);

    // The engine's own queries reach the same members through the common classes.
    EXPECT_EQ(QueryDefaultExecutionOrder(&OrderedDerived::StaticClass()), -50);
    EXPECT_EQ(QueryParentTypeDisallowingMultipleInclusion(&SingleDerived::StaticClass()),
              &SingleBase::StaticClass());
}
} // namespace
