#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Reflection.h"
#include "Platform/Quenix/Runtime.h"
#include "Platform/Quenix/RuntimeObjects.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/SystemType.h"
#include "Platform/Quenix/Throw.h"
#include "Platform/Quenix/Image.h"

#include <gtest/gtest.h>

namespace
{
using namespace Quenix;
using namespace Quenix::Literals;

class MarkerAttribute : public Object
{
    QUENIX_CLASS(MarkerAttribute, Object);
};
class SealedMarkerAttribute : public MarkerAttribute
{
    QUENIX_CLASS(SealedMarkerAttribute, MarkerAttribute);
};
class LocalAttribute : public Object
{
    QUENIX_CLASS(LocalAttribute, Object);
};

const ClassInfo& MarkerAttribute::DescribeQuenixClass()
{
    static const ClassInfo info = DescribeClass<MarkerAttribute>("Tests", "MarkerAttribute");
    return info;
}
const ClassInfo& SealedMarkerAttribute::DescribeQuenixClass()
{
    static const ClassInfo info = DescribeClass<SealedMarkerAttribute>("Tests", "SealedMarkerAttribute");
    return info;
}
const ClassInfo& LocalAttribute::DescribeQuenixClass()
{
    static const ClassInfo info = DescribeClass<LocalAttribute>("Tests", "LocalAttribute", Flags(kClassAttributeNotInherited));
    return info;
}

class Receiver : public Object
{
    QUENIX_CLASS(Receiver, Object);

public:
    std::int32_t calls = 0;
    std::int32_t lastValue = 0;
    String label;
    void OnPing() { ++calls; }
    void OnPing(std::int32_t value)
    {
        ++calls;
        lastValue = value;
    }
    void Fail() { Throw<System::InvalidOperationException>("no"_qs); }
    static void StaticPing() {}
    std::int32_t get_Calls() { return calls; }

private:
    void Hidden() { calls += 100; }
};

const ClassInfo& Receiver::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {
        DescribeField(&Receiver::calls, "calls", kFieldPublic, Attribute<MarkerAttribute>("note")),
        DescribeField(&Receiver::lastValue, "lastValue", kFieldPublic),
        DescribeField(&Receiver::label, "label", kFieldPrivate | kSerializeField),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<static_cast<void (Receiver::*)()>(&Receiver::OnPing)>("OnPing"),
        DescribeMethod<static_cast<void (Receiver::*)(std::int32_t)>(&Receiver::OnPing)>("OnPing"),
        DescribeMethod<&Receiver::Fail>("Fail"),
        DescribeMethod<&Receiver::StaticPing>("StaticPing"),
        DescribeMethod<&Receiver::get_Calls>("get_Calls"),
        DescribeMethod<&Receiver::Hidden>("Hidden", 0),
    };
    static const AttributeInfo attributes[] = {
        Attribute<SealedMarkerAttribute>("base"),
        Attribute<LocalAttribute>(),
    };
    static const ClassInfo info = DescribeClass<Receiver>("Tests", "Receiver", fields, methods, attributes);
    return info;
}

class DerivedReceiver : public Receiver
{
    QUENIX_CLASS(DerivedReceiver, Receiver);
};

const ClassInfo& DerivedReceiver::DescribeQuenixClass()
{
    static const ClassInfo info = DescribeClass<DerivedReceiver>("Tests", "DerivedReceiver");
    return info;
}

constexpr std::uint32_t kInvokeInstanceMethod = 0x134;

Array<Ref<Object>> Arguments(std::initializer_list<Ref<Object>> values)
{
    return Array<Ref<Object>>::Of(values);
}

TEST(QuenixReflection, InvokeMemberPicksTheOverloadThatTakesTheArguments)
{
    RuntimeInitialize("QUENIX Root Domain");
    Ref<DerivedReceiver> receiver = New<DerivedReceiver>();
    const ClassInfo* type = receiver->GetClass();
    InvokeMember(type, "OnPing"_qs, kInvokeInstanceMethod, receiver.Get(), nullptr);
    EXPECT_EQ(receiver->calls, 1);
    InvokeMember(type, "OnPing"_qs, kInvokeInstanceMethod, receiver.Get(), Arguments({Box(7)}));
    EXPECT_EQ(receiver->calls, 2);
    EXPECT_EQ(receiver->lastValue, 7);
    InvokeMember(type, "Hidden"_qs, kInvokeInstanceMethod, receiver.Get(), nullptr);
    EXPECT_EQ(receiver->calls, 102);
    Ref<Object> result = InvokeMember(type, "Calls"_qs, kBindingGetProperty | kBindingInstance | kBindingPublic,
                                      receiver.Get(), nullptr);
    EXPECT_EQ(Unbox<std::int32_t>(result), 102);
}

TEST(QuenixReflection, InvokeMemberRefusesWhatTheFlagsOrArgumentsRuleOut)
{
    Ref<Receiver> receiver = New<Receiver>();
    const ClassInfo* type = receiver->GetClass();
    EXPECT_THROW(InvokeMember(type, "StaticPing"_qs, kInvokeInstanceMethod, receiver.Get(), nullptr),
                 Thrown<System::MissingMethodException>);
    EXPECT_THROW(InvokeMember(type, "OnPing"_qs, kInvokeInstanceMethod, receiver.Get(), Arguments({Box(1.5f)})),
                 Thrown<System::MissingMethodException>);
    EXPECT_THROW(InvokeMember(type, "Nothing"_qs, kInvokeInstanceMethod, receiver.Get(), nullptr),
                 Thrown<System::MissingMethodException>);
    EXPECT_THROW(InvokeMember(type, "OnPing"_qs, kInvokeInstanceMethod, nullptr, nullptr),
                 Thrown<System::NullReferenceException>);
    try
    {
        InvokeMember(type, "Fail"_qs, kInvokeInstanceMethod, receiver.Get(), nullptr);
        FAIL() << "nothing was thrown";
    }
    catch (const Thrown<System::TargetInvocationException>& thrown)
    {
        ASSERT_NE(thrown.Object()->get_InnerException(), nullptr);
        EXPECT_EQ(thrown.Object()->get_InnerException()->GetClass(), &System::InvalidOperationException::StaticClass());
    }
}

TEST(QuenixReflection, FieldsAreReadAndWrittenByName)
{
    Ref<Receiver> receiver = New<Receiver>();
    const ClassInfo* type = receiver->GetClass();
    InvokeMember(type, "lastValue"_qs, kBindingSetField | kBindingInstance | kBindingPublic, receiver.Get(),
                 Arguments({Box(12)}));
    EXPECT_EQ(receiver->lastValue, 12);
    InvokeMember(type, "label"_qs, kBindingSetField | kBindingInstance | kBindingNonPublic, receiver.Get(),
                 Arguments({Box("tag"_qs)}));
    EXPECT_EQ(receiver->label, "tag"_qs);
    Ref<Object> value = InvokeMember(type, "lastValue"_qs, kBindingGetField | kBindingInstance | kBindingPublic,
                                     receiver.Get(), nullptr);
    EXPECT_EQ(Unbox<std::int32_t>(value), 12);
    EXPECT_THROW(InvokeMember(type, "lastValue"_qs, kBindingSetField | kBindingInstance, receiver.Get(),
                              Arguments({Box("twelve"_qs)})),
                 Thrown<System::ArgumentException>);
    EXPECT_THROW(InvokeMember(type, "missing"_qs, kBindingGetField | kBindingInstance, receiver.Get(), nullptr),
                 Thrown<System::MissingFieldException>);
}

TEST(QuenixReflection, AttributesAreInheritedUnlessTheirClassSaysOtherwise)
{
    const ClassInfo* receiver = &Receiver::StaticClass();
    const ClassInfo* derived = &DerivedReceiver::StaticClass();
    EXPECT_TRUE(ClassHasAttribute(receiver, &LocalAttribute::StaticClass()));
    EXPECT_FALSE(ClassHasAttribute(derived, &LocalAttribute::StaticClass()));
    // A subclass of the attribute class counts, and the inherited one is found on the derived class.
    const auto markers = GetCustomAttributes(derived, &MarkerAttribute::StaticClass(), true);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_STREQ(markers[0]->text, "base");
    EXPECT_TRUE(GetCustomAttributes(derived, &MarkerAttribute::StaticClass(), false).empty());
    EXPECT_EQ(GetCustomAttributes(receiver, nullptr, false).size(), 2u);

    const FieldInfo& calls = receiver->fields[0];
    EXPECT_TRUE(FieldHasAttribute(&calls, &MarkerAttribute::StaticClass()));
    EXPECT_FALSE(FieldHasAttribute(&receiver->fields[1], &MarkerAttribute::StaticClass()));
    EXPECT_STREQ(FindFieldAttribute(&calls, &MarkerAttribute::StaticClass())->text, "note");
}

TEST(QuenixReflection, TypeObjectsAreOnePerClassAndLeadBack)
{
    Ref<Receiver> receiver = New<DerivedReceiver>();
    Ref<System::Type> type = receiver->GetType();
    EXPECT_EQ(type, TypeOf<DerivedReceiver>());
    EXPECT_EQ(ClassFromType(type.Get()), &DerivedReceiver::StaticClass());
    EXPECT_EQ(ClassFromType(receiver.Get()), nullptr);
    EXPECT_EQ(ClassFromType(nullptr), nullptr);
    EXPECT_EQ(ToUtf8(type->get_FullName()), "Tests.DerivedReceiver");
    EXPECT_EQ(type->get_BaseType(), TypeOf<Receiver>());
    EXPECT_TRUE(type->IsSubclassOf(TypeOf<Receiver>()));
    EXPECT_FALSE(type->IsSubclassOf(type));
    EXPECT_TRUE(TypeOf<Receiver>()->IsAssignableFrom(type));
    EXPECT_EQ(TypeOf(nullptr), nullptr);
}

TEST(QuenixReflection, ObjectsAndExceptionsAreMadeByClassRecord)
{
    Ref<Object> made = NewObject(&Receiver::StaticClass());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClass(), &Receiver::StaticClass());
    EXPECT_EQ(NewObject(&System::Type::StaticClass()), nullptr);
    EXPECT_EQ(NewObject(&ClassOf<std::int32_t>()), nullptr);
    EXPECT_EQ(NewObject(nullptr), nullptr);

    Ref<System::Exception> exception = NewException(&CorlibImage(), "System", "InvalidOperationException", "state");
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ToUtf8(exception->get_Message()), "state");
    EXPECT_EQ(NewException(&CorlibImage(), "System", "Int32", "x"), nullptr);
    EXPECT_EQ(NewException(&CorlibImage(), "System", "NoSuchException", "x"), nullptr);
    EXPECT_EQ(ToUtf8(NewArgumentNullException("value")->get_Message()), "Value cannot be null.\nParameter name: value");

    const float value = 2.5f;
    Ref<Object> box = BoxValue(&ClassOf<float>(), &value);
    EXPECT_EQ(*static_cast<float*>(UnboxValue(box.Get())), 2.5f);
    EXPECT_EQ(UnboxValue(made.Get()), nullptr);
    EXPECT_EQ(BoxValue(&Receiver::StaticClass(), &value), nullptr);
}
} // namespace
