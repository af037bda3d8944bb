#include "Platform/Quenix/InternalCallTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
int NativeDestroy()
{
    return 1;
}
int NativeGetPosition()
{
    return 2;
}
int NativeAuthenticate()
{
    return 3;
}
int NativeOther()
{
    return 4;
}

const void* Function(int (*function)())
{
    return reinterpret_cast<const void*>(function);
}

class InternalCallTableResolution : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_Table.Add("VeltaEngine.Object::Destroy", Function(&NativeDestroy)),
                  InternalCallRegistration::Added);
        ASSERT_EQ(m_Table.Add("VeltaEngine.Transform::INTERNAL_get_position",
                              Function(&NativeGetPosition)),
                  InternalCallRegistration::Added);
        ASSERT_EQ(m_Table.Add("VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"
                              "Internal_Authenticate",
                              Function(&NativeAuthenticate)),
                  InternalCallRegistration::Added);
    }

    InternalCallTable m_Table;
};

TEST_F(InternalCallTableResolution, ResolvesTheWholeTextOrTheTextBeforeTheParameterList)
{
    struct Case
    {
        const char* text;
        int (*expected)(); // null: nothing resolves
    };
    const Case cases[] = {
        // The bare name, and signature texts of it with and without parameters.
        {"VeltaEngine.Object::Destroy", &NativeDestroy},
        {"VeltaEngine.Object::Destroy()", &NativeDestroy},
        {"VeltaEngine.Object::Destroy(VeltaEngine.Object,System.Single)", &NativeDestroy},
        // Two overloads of one member share the registration of the bare name.
        {"VeltaEngine.Object::Destroy(VeltaEngine.Object)", &NativeDestroy},
        {"VeltaEngine.Transform::INTERNAL_get_position(VeltaEngine.Vector3&)", &NativeGetPosition},
        // Nested namespaces in the class part.
        {"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate()",
         &NativeAuthenticate},
        // Nested types and "::" inside the parameter types do not disturb the name part.
        {"VeltaEngine.Object::Destroy(VeltaEngine.Camera/StereoscopicEye,Outer::Inner[])",
         &NativeDestroy},
        {"VeltaEngine.Object::Destroy(", &NativeDestroy},
        // Absent names, near misses and texts that only share a prefix.
        {"VeltaEngine.Object::DestroyImmediate(VeltaEngine.Object,System.Boolean)", nullptr},
        {"VeltaEngine.Object::Destro(VeltaEngine.Object)", nullptr},
        {"VeltaEngine.Object::destroy()", nullptr},
        {"VeltaEngine.Object::Destroy ()", nullptr},
        {"VeltaEngine.Object:Destroy()", nullptr},
        {"Object::Destroy()", nullptr},
        {"", nullptr},
        {"(VeltaEngine.Object::Destroy)", nullptr},
    };
    for (const Case& c : cases)
    {
        const void* expected = c.expected != nullptr ? Function(c.expected) : nullptr;
        EXPECT_EQ(m_Table.Resolve(c.text), expected) << c.text;
    }
    EXPECT_EQ(m_Table.Resolve(nullptr), nullptr);
}

TEST_F(InternalCallTableResolution, FindTakesOnlyTheExactBareName)
{
    EXPECT_EQ(m_Table.Find("VeltaEngine.Object::Destroy"), Function(&NativeDestroy));
    EXPECT_EQ(m_Table.Find("VeltaEngine.Object::Destroy()"), nullptr);
    EXPECT_EQ(m_Table.Find("VeltaEngine.Object::Destroy(VeltaEngine.Object,System.Single)"),
              nullptr);
    EXPECT_EQ(m_Table.Find(nullptr), nullptr);
}

TEST(InternalCallTable, RefusesBadRegistrationsAndKeepsTheFirstOfADuplicate)
{
    InternalCallTable table;
    ASSERT_EQ(table.Add("VeltaEngine.Object::Destroy", Function(&NativeDestroy)),
              InternalCallRegistration::Added);

    struct Case
    {
        const char* name;
        const void* function;
        InternalCallRegistration expected;
    };
    const std::string tooLong =
        "VeltaEngine.Object::" + std::string(kMaxInternalCallNameLength, 'x');
    const Case cases[] = {
        {nullptr, Function(&NativeOther), InternalCallRegistration::RefusedNullName},
        {"VeltaEngine.Object::Other", nullptr, InternalCallRegistration::RefusedNullFunction},
        {"VeltaEngine.Object::Destroy", Function(&NativeOther),
         InternalCallRegistration::RefusedDuplicate},
        {"", Function(&NativeOther), InternalCallRegistration::RefusedMalformedName},
        {"VeltaEngine.Object", Function(&NativeOther),
         InternalCallRegistration::RefusedMalformedName},
        {"::Destroy", Function(&NativeOther), InternalCallRegistration::RefusedMalformedName},
        {"VeltaEngine.Object::", Function(&NativeOther),
         InternalCallRegistration::RefusedMalformedName},
        {"VeltaEngine.Object:::Other", Function(&NativeOther),
         InternalCallRegistration::RefusedMalformedName},
        {"VeltaEngine.Object::Other::More", Function(&NativeOther),
         InternalCallRegistration::RefusedMalformedName},
        {"VeltaEngine.Object::Other()", Function(&NativeOther),
         InternalCallRegistration::RefusedMalformedName},
        {"VeltaEngine.Object::Other(System.Int32)", Function(&NativeOther),
         InternalCallRegistration::RefusedMalformedName},
        {"VeltaEngine.Object::Other Name", Function(&NativeOther),
         InternalCallRegistration::RefusedMalformedName},
        {"VeltaEngine.Object::Other\tName", Function(&NativeOther),
         InternalCallRegistration::RefusedMalformedName},
        {"VeltaEngine.Object::A,B", Function(&NativeOther),
         InternalCallRegistration::RefusedMalformedName},
        {tooLong.c_str(), Function(&NativeOther), InternalCallRegistration::RefusedMalformedName},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(table.Add(c.name, c.function), c.expected) << (c.name ? c.name : "(null)");
        EXPECT_NE(std::string(InternalCallRegistrationText(c.expected)), "added");
    }
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(table.RefusedCount(), std::size(cases));
    EXPECT_EQ(table.Resolve("VeltaEngine.Object::Destroy(VeltaEngine.Object,System.Single)"),
              Function(&NativeDestroy));
    EXPECT_EQ(table.Find("VeltaEngine.Object::Other"), nullptr);
}

TEST(InternalCallTable, RefusesEveryRegistrationOnceSealed)
{
    InternalCallTable table;
    ASSERT_EQ(table.Add("VeltaEngine.Object::Destroy", Function(&NativeDestroy)),
              InternalCallRegistration::Added);
    table.Seal();
    EXPECT_TRUE(table.IsSealed());
    EXPECT_EQ(table.Add("VeltaEngine.Object::Other", Function(&NativeOther)),
              InternalCallRegistration::RefusedSealed);
    EXPECT_EQ(table.Find("VeltaEngine.Object::Other"), nullptr);
    EXPECT_EQ(table.Resolve("VeltaEngine.Object::Destroy()"), Function(&NativeDestroy));
}

// Enough names to make the table grow many times: every one stays reachable, with its own
// function, in registration order.
TEST(InternalCallTable, KeepsEveryNameAcrossGrowth)
{
    constexpr int kNames = 5000;
    static int functions[kNames];
    InternalCallTable table;
    std::vector<std::string> names;
    for (int i = 0; i < kNames; ++i)
    {
        names.push_back("VeltaEngine.Generated" + std::to_string(i % 97) + "::Member" +
                        std::to_string(i));
        ASSERT_EQ(table.Add(names.back().c_str(), &functions[i]), InternalCallRegistration::Added);
    }
    EXPECT_EQ(table.Count(), static_cast<std::size_t>(kNames));
    const std::vector<const char*> registered = table.Names();
    ASSERT_EQ(registered.size(), names.size());
    for (int i = 0; i < kNames; ++i)
    {
        EXPECT_EQ(registered[i], names[i]);
        EXPECT_EQ(table.Resolve((names[i] + "(System.Int32)").c_str()), &functions[i]);
    }
    EXPECT_EQ(table.Resolve("VeltaEngine.Generated0::Member1()"), nullptr);
}

TEST(InternalCallTable, TheProcessTableCanBeReplacedForAScope)
{
    InternalCallTable& process = InternalCallTable::Process();
    InternalCallTable outer;
    InternalCallTable inner;
    ASSERT_EQ(outer.Add("VeltaTests.Scope::Call", Function(&NativeDestroy)),
              InternalCallRegistration::Added);
    {
        InternalCallTable::ScopedProcessTable outerScope(outer);
        EXPECT_EQ(&InternalCallTable::Process(), &outer);
        EXPECT_EQ(quenix_resolve_internal_call("VeltaTests.Scope::Call(System.Int32)"),
                  Function(&NativeDestroy));
        {
            InternalCallTable::ScopedProcessTable innerScope(inner);
            EXPECT_EQ(quenix_resolve_internal_call("VeltaTests.Scope::Call(System.Int32)"),
                      nullptr);
        }
        EXPECT_EQ(&InternalCallTable::Process(), &outer);
    }
    EXPECT_EQ(&InternalCallTable::Process(), &process);
    EXPECT_EQ(quenix_resolve_internal_call(nullptr), nullptr);
}
} // namespace
