#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/Runtime.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/SystemExceptions.h"

#include <gtest/gtest.h>

namespace
{
using namespace Quenix;

class ImageProbe : public Object
{
    QUENIX_CLASS(ImageProbe, Object);

public:
    class Inner : public Object
    {
        QUENIX_CLASS(Inner, Object);
    };

    void Step() {}
    void Step(std::int32_t) {}
    static std::int32_t Twice(std::int32_t value) { return value * 2; }
};

const ClassInfo& ImageProbe::Inner::DescribeQuenixClass()
{
    static const ClassInfo info = DescribeClass<Inner>("", "Inner");
    return info;
}

const ClassInfo& ImageProbe::DescribeQuenixClass()
{
    static const MethodInfo methods[] = {
        DescribeMethod<static_cast<void (ImageProbe::*)()>(&ImageProbe::Step)>("Step"),
        DescribeMethod<static_cast<void (ImageProbe::*)(std::int32_t)>(&ImageProbe::Step)>("Step"),
        DescribeMethod<&ImageProbe::Twice>("Twice"),
    };
    static const ClassInfo info = DescribeClass<ImageProbe>("Tests", "ImageProbe", methods, Nested<Inner>());
    return info;
}

Image& TestImage()
{
    static Image& image = [] () -> Image& {
        Image& registered = RegisterImage("QuenixTests.dll");
        registered.AddClass(ImageProbe::StaticClass());
        return registered;
    }();
    return image;
}

TEST(QuenixImages, OpeningAnAssemblyTakesTheRegisteredImageAndAnUnknownNameGivesNull)
{
    RuntimeInitialize("QUENIX Root Domain");
    TestImage();
    Domain* domain = GetDomain();
    ASSERT_NE(domain, nullptr);
    EXPECT_STREQ(domain->name, "QUENIX Root Domain");
    EXPECT_EQ(OpenAssembly(domain, "QuenixTests.dll"), &TestImage());
    EXPECT_EQ(OpenAssembly(domain, "mscorlib.dll"), &CorlibImage());
    EXPECT_EQ(OpenAssembly(domain, "NoSuch.dll"), nullptr);
    EXPECT_EQ(OpenAssembly(domain, nullptr), nullptr);
}

TEST(QuenixImages, ClassLookupByNamespaceAndNameGivesNullWhenAbsent)
{
    EXPECT_EQ(TestImage().FindClass("Tests", "ImageProbe"), &ImageProbe::StaticClass());
    EXPECT_EQ(TestImage().FindClass("", "ImageProbe"), nullptr);
    EXPECT_EQ(TestImage().FindClass("Tests", "Missing"), nullptr);
    EXPECT_EQ(TestImage().FindClass("Tests", nullptr), nullptr);
    EXPECT_EQ(CorlibImage().FindClass("System", "ArgumentNullException"), &System::ArgumentNullException::StaticClass());
    EXPECT_EQ(CorlibImage().FindClass("System.Collections.Generic", "KeyNotFoundException"),
              &System::KeyNotFoundException::StaticClass());
    EXPECT_EQ(CorlibImage().FindClass("System", "Int32"), &ClassOf<std::int32_t>());
}

TEST(QuenixImages, NestedClassesAreFoundThroughTheirDeclaringClass)
{
    TestImage();
    const ClassInfo* inner = FindNestedClass(&ImageProbe::StaticClass(), "Inner");
    ASSERT_EQ(inner, &ImageProbe::Inner::StaticClass());
    EXPECT_EQ(inner->declaringClass, &ImageProbe::StaticClass());
    EXPECT_EQ(ClassFullName(inner), "Tests.ImageProbe/Inner");
    EXPECT_EQ(FindNestedClass(&ImageProbe::StaticClass(), "Outer"), nullptr);
}

TEST(QuenixImages, MethodSearchHonoursCountAndFlags)
{
    TestImage();
    const ClassInfo* probe = &ImageProbe::StaticClass();
    const MethodInfo* any = FindMethod(probe, "Step", -1);
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->parameterCount, 0u);
    const MethodInfo* one = FindMethod(probe, "Step", 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->ParameterType(0), &ClassOf<std::int32_t>());
    EXPECT_EQ(one->declaringClass, probe);
    EXPECT_EQ(FindMethod(probe, "Step", 2), nullptr);
    EXPECT_EQ(FindMethod(probe, "Twice", 1, kSearchNoStatic), nullptr);
    EXPECT_NE(FindMethod(probe, "Twice", 1, kSearchNoInstance), nullptr);
    EXPECT_EQ(FindMethod(probe, "Step", -1, kSearchNoInstance), nullptr);
    // Inherited members are found through the parent, unless the search stays in the class.
    EXPECT_NE(FindMethod(&System::ArgumentNullException::StaticClass(), "get_Message", 0), nullptr);
    EXPECT_EQ(FindMethod(&System::ArgumentNullException::StaticClass(), "get_Message", 0, kSearchOwnClassOnly),
              nullptr);
}

TEST(QuenixImages, SubclassTestsCoverEqualityDerivationAndTheStrictForm)
{
    const ClassInfo* argumentNull = &System::ArgumentNullException::StaticClass();
    const ClassInfo* exception = &System::Exception::StaticClass();
    EXPECT_TRUE(IsSubclassOf(argumentNull, exception));
    EXPECT_TRUE(IsSubclassOf(exception, exception));
    EXPECT_FALSE(IsSubclassOf(exception, argumentNull));
    EXPECT_TRUE(DerivesFrom(argumentNull, exception));
    EXPECT_FALSE(DerivesFrom(exception, exception));
    EXPECT_FALSE(IsSubclassOf(nullptr, exception));
}
} // namespace
