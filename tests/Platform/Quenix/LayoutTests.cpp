#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/StringObject.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{
using namespace Quenix;

class LayoutProbe : public BoundObject
{
    QUENIX_CLASS(LayoutProbe, BoundObject);

public:
    std::int32_t count = 7;
    Ref<LayoutProbe> next;
    float weight = 0.5f;
};

const ClassInfo& LayoutProbe::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {
        DescribeField(&LayoutProbe::count, "count", kFieldPublic),
        DescribeField(&LayoutProbe::next, "next", kFieldPrivate | kSerializeField),
        DescribeField(&LayoutProbe::weight, "weight", kFieldPublic),
    };
    static const ClassInfo info = DescribeClass<LayoutProbe>("Tests", "LayoutProbe", fields);
    return info;
}

TEST(QuenixLayout, TheHeaderIsTheVtableAndTheClassRecord)
{
    EXPECT_EQ(sizeof(Object), 16u);
    Ref<LayoutProbe> probe = New<LayoutProbe>();
    void* const* words = reinterpret_cast<void* const*>(probe.Get());
    EXPECT_EQ(words[1], &LayoutProbe::StaticClass());
    EXPECT_EQ(probe->GetClass(), &LayoutProbe::StaticClass());
}

TEST(QuenixLayout, FieldOffsetsCountTheHeaderAndTheNativePointerComesFirst)
{
    const ClassInfo& info = LayoutProbe::StaticClass();
    ASSERT_EQ(info.fieldCount, 3u);
    EXPECT_EQ(offsetof(BoundObject, m_NativeObject), 16u);
    EXPECT_EQ(info.fields[0].offset, 24u);
    EXPECT_EQ(info.fields[1].offset, 32u);
    EXPECT_EQ(info.fields[2].offset, 40u);
    EXPECT_EQ(info.fields[0].Type(), &ClassOf<std::int32_t>());
    EXPECT_EQ(info.fields[1].Type(), &LayoutProbe::StaticClass());
    EXPECT_NE(info.fields[1].flags & kFieldReference, 0u);
    EXPECT_EQ(info.fields[2].flags & kFieldReference, 0u);
    EXPECT_EQ(info.parent, &Object::StaticClass());
    EXPECT_NE(info.flags & kClassBound, 0u);
}

TEST(QuenixLayout, ArrayElementsStartThirtyTwoBytesInWithTheLengthAtTwentyFour)
{
    Array<std::int32_t> values = Array<std::int32_t>::New(5);
    char* base = reinterpret_cast<char*>(values.Get());
    EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(base + 24), 5u);
    values[3] = 42;
    EXPECT_EQ(*reinterpret_cast<std::int32_t*>(base + 32 + 3 * 4), 42);
    EXPECT_EQ(values.Get()->GetClass()->ElementClass(), &ClassOf<std::int32_t>());
}

TEST(QuenixLayout, StringsAreUtf16WithTheLengthAtSixteen)
{
    String text = String::FromUtf8("h\xC3\xA9llo");
    char* base = reinterpret_cast<char*>(text.Get());
    EXPECT_EQ(*reinterpret_cast<std::int32_t*>(base + 16), 5);
    EXPECT_EQ(reinterpret_cast<char16_t*>(base + 20)[1], u'\u00e9');
    EXPECT_EQ(text.Get()->GetClass(), &ClassOf<String>());
}

struct ElementSizeCase
{
    const ClassInfo* objectClass;
    std::int32_t size;
};

TEST(QuenixLayout, ElementSizesFollowTheKindOfClass)
{
    const ElementSizeCase cases[] = {
        {&ClassOf<void>(), 0},         {&ClassOf<bool>(), 1},          {&ClassOf<std::uint8_t>(), 1},
        {&ClassOf<char16_t>(), 2},     {&ClassOf<std::int16_t>(), 2},  {&ClassOf<std::int32_t>(), 4},
        {&ClassOf<float>(), 4},        {&ClassOf<std::int64_t>(), 8},  {&ClassOf<double>(), 8},
        {&ClassOf<String>(), 8},       {&LayoutProbe::StaticClass(), 8}, {nullptr, -1},
    };
    for (const ElementSizeCase& c : cases)
        EXPECT_EQ(ClassElementSize(c.objectClass), c.size) << (c.objectClass ? c.objectClass->name : "null");
}
} // namespace
