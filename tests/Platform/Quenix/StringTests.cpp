#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/FormatArg.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Game
{
enum class Base : std::int32_t
{
    None = 0,
    First = 1,
    Second = 2,
};
QUENIX_ENUM(Base);

const Quenix::ClassInfo& QuenixDescribeEnum(Base)
{
    static const Quenix::EnumValueInfo values[] = {{"None", 0}, {"First", 1}, {"Second", 2}};
    static const Quenix::ClassInfo info = Quenix::DescribeEnum<Base>("", "Base", values);
    return info;
}
} // namespace Game

namespace
{
using namespace Quenix;
using namespace Quenix::Literals;

std::string Text(const String& value)
{
    return ToUtf8(value);
}

TEST(QuenixStrings, LiteralsAreOneImmortalObjectAndCompareOrdinally)
{
    String a = "Fire"_qs;
    String b = "Fire"_qs;
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_TRUE(a == String::FromUtf8("Fire"));
    EXPECT_FALSE(a == "fire"_qs);
    EXPECT_TRUE(String::Equals(a, "fIRE"_qs, StringComparison::OrdinalIgnoreCase));
    EXPECT_FALSE(a == nullptr);
    EXPECT_TRUE(String() == nullptr);
    EXPECT_EQ(Text("h\xC3\xA9 \xF0\x9F\x98\x80"_qs), "h\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(("h\xC3\xA9 \xF0\x9F\x98\x80"_qs).Length(), 5);
    EXPECT_THROW(String().Length(), Thrown<System::NullReferenceException>);
    EXPECT_THROW(a[4], Thrown<System::IndexOutOfRangeException>);
}

TEST(QuenixStrings, InvalidUtf8BecomesReplacementCharacters)
{
    const char bytes[] = {'a', static_cast<char>(0xC3), 'b', static_cast<char>(0xFF), 0};
    String decoded = String::FromUtf8(bytes);
    ASSERT_EQ(decoded.Length(), 4);
    EXPECT_EQ(decoded[1], u'\uFFFD');
    EXPECT_EQ(decoded[3], u'\uFFFD');
    const char16_t lone[] = {u'x', 0xD800};
    EXPECT_EQ(ToUtf8(String::FromUtf16(lone, 2)), "x\xEF\xBF\xBD");
}

TEST(QuenixStrings, SearchingAndSlicing)
{
    String text = "alpha,beta,,gamma"_qs;
    EXPECT_EQ(text.IndexOf(u','), 5);
    EXPECT_EQ(text.IndexOf(u',', 6), 10);
    EXPECT_EQ(text.IndexOf("beta"_qs), 6);
    EXPECT_EQ(text.IndexOf("BETA"_qs, StringComparison::OrdinalIgnoreCase), 6);
    EXPECT_EQ(text.IndexOf(""_qs), 0);
    EXPECT_EQ(text.LastIndexOf(u','), 11);
    EXPECT_EQ(text.LastIndexOf("a"_qs), 16);
    EXPECT_EQ(Text(text.Substring(6, 4)), "beta");
    EXPECT_EQ(Text(text.Substring(12)), "gamma");
    EXPECT_EQ(Text(text.Remove(5)), "alpha");
    EXPECT_EQ(Text(text.Remove(0, 6)), "beta,,gamma");
    EXPECT_EQ(Text("ac"_qs.Insert(1, "b"_qs)), "abc");
    EXPECT_TRUE(text.StartsWith("alp"_qs));
    EXPECT_TRUE(text.EndsWith("GAMMA"_qs, StringComparison::OrdinalIgnoreCase));
    EXPECT_TRUE(text.Contains(",,"_qs));
    EXPECT_THROW(text.Substring(18), Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(text.Substring(2, 16), Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(text.IndexOf(String()), Thrown<System::ArgumentNullException>);
    EXPECT_THROW(text.Insert(0, String()), Thrown<System::ArgumentNullException>);
}

TEST(QuenixStrings, ReplacingTrimmingCaseAndSplitting)
{
    EXPECT_EQ(Text("a-b-c"_qs.Replace("-"_qs, "+="_qs)), "a+=b+=c");
    EXPECT_EQ(Text("a-b-c"_qs.Replace("-"_qs, String())), "abc");
    EXPECT_EQ(Text("a-b-c"_qs.Replace(u'-', u'.')), "a.b.c");
    EXPECT_THROW("abc"_qs.Replace(""_qs, "x"_qs), Thrown<System::ArgumentException>);
    EXPECT_EQ(Text(" \t x y \n"_qs.Trim()), "x y");
    EXPECT_EQ(Text("  x "_qs.TrimStart()), "x ");
    EXPECT_EQ(Text("xxhixx"_qs.Trim(Array<char16_t>::Of({u'x'}))), "hi");
    EXPECT_EQ(Text("Stra\xC3\x9F" "e \xC3\xA9t\xC3\xA9"_qs.ToUpper()), "STRA\xC3\x9F" "E \xC3\x89T\xC3\x89");
    EXPECT_EQ(Text("MiXeD"_qs.ToLower()), "mixed");

    Array<String> parts = "a,b,,c"_qs.Split(u',');
    ASSERT_EQ(parts.Length(), 4);
    EXPECT_EQ(Text(parts[2]), "");
    Array<String> kept = "a, b;;c"_qs.Split(Array<char16_t>::Of({u',', u';', u' '}), StringSplitOptions::RemoveEmptyEntries);
    ASSERT_EQ(kept.Length(), 3);
    EXPECT_EQ(Text(kept[1]), "b");
    EXPECT_EQ(Text(String::Join("/"_qs, kept)), "a/b/c");
}

TEST(QuenixStrings, ComparisonsOrderOrdinallyOrByTheInvariantCulture)
{
    EXPECT_LT(String::Compare("B"_qs, "a"_qs, StringComparison::Ordinal), 0);
    EXPECT_GT(String::Compare("B"_qs, "a"_qs, StringComparison::InvariantCulture), 0);
    EXPECT_LT(String::Compare("a"_qs, "A"_qs, StringComparison::InvariantCulture), 0);
    EXPECT_EQ(String::Compare("a"_qs, "A"_qs, StringComparison::InvariantCultureIgnoreCase), 0);
    EXPECT_LT(String::Compare(String(), "a"_qs, StringComparison::Ordinal), 0);
    EXPECT_EQ("abc"_qs.GetHashCode(), String::FromUtf8("abc").GetHashCode());
    EXPECT_NE("abc"_qs.GetHashCode(), "abd"_qs.GetHashCode());
}

struct FormatCase
{
    const char* expected;
    String format;
    FormatArg argument;
};

TEST(QuenixStrings, CompositeFormattingOfNumbersNeedsNoBoxes)
{
    const FormatCase cases[] = {
        {"42", "{0}"_qs, 42},
        {"-7", "{0}"_qs, -7},
        {"007", "{0:D3}"_qs, 7},
        {"ff|FF", "{0:x}|{0:X}"_qs, 255},
        {"FFFFFFFF", "{0:X}"_qs, -1},
        {"FF", "{0:X}"_qs, static_cast<std::int8_t>(-1)},
        {"000000FF", "{0:X8}"_qs, 255u},
        {"3.14", "{0:F2}"_qs, 3.14159},
        {"2.68", "{0:F2}"_qs, 2.675f},
        {"1,234,567.89", "{0:N2}"_qs, 1234567.891},
        {"12.50 %", "{0:P}"_qs, 0.125},
        {"0.1", "{0}"_qs, 0.1f},
        {"0.3333333", "{0}"_qs, 1.0f / 3.0f},
        {"1E-05", "{0}"_qs, 0.00001f},
        {"1.234568E+08", "{0}"_qs, 123456789.0f},
        {"0.333333333333333", "{0}"_qs, 1.0 / 3.0},
        {"NaN", "{0}"_qs, std::numeric_limits<float>::quiet_NaN()},
        {"-Infinity", "{0}"_qs, -std::numeric_limits<double>::infinity()},
        {"0.00", "{0:F2}"_qs, -0.001},
        {"05.5", "{0:00.0}"_qs, 5.5f},
        {"#1,000", "#{0:#,##0}"_qs, 1000},
        {"[   x]", "[{0,4}]"_qs, "x"_qs},
        {"[x   ]", "[{0,-4}]"_qs, "x"_qs},
        {"{x}", "{{{0}}}"_qs, "x"_qs},
        {"True", "{0}"_qs, true},
        {"Second", "{0}"_qs, Game::Base::Second},
        {"2", "{0:D}"_qs, Game::Base::Second},
        {"5", "{0}"_qs, static_cast<Game::Base>(5)},
        {"", "{0}"_qs, nullptr},
        {"1.0E+003", "{0:E1}"_qs, 1000.0},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(Text(String::FormatList(c.format, &c.argument, 1)), c.expected) << Text(c.format);
}

TEST(QuenixStrings, BoxedValuesFormatAsTheirValues)
{
    EXPECT_EQ(Text(String::Format("{0}/{1}"_qs, Box(3), Box(2.5f))), "3/2.5");
    EXPECT_EQ(Text(String::Format("{0:F1}"_qs, Box(2.25))), "2.3");
    EXPECT_EQ(Text(Box(Game::Base::First)->ToString()), "First");
    EXPECT_EQ(Text(Box(7)->ToString()), "7");
    EXPECT_EQ(Text(String::Format("{0} {1}"_qs, "a"_qs, 1)), "a 1");
    EXPECT_EQ(Text(String::FormatArray("{1}:{0:F1}:{2}"_qs, Array<Ref<Object>>::Of({Box(1.25), Box("b"_qs), nullptr}))), "b:1.3:");
    EXPECT_THROW(String::FormatArray("{0}"_qs, nullptr), Thrown<System::ArgumentNullException>);
}

TEST(QuenixStrings, BadCompositeFormatsRaiseFormatException)
{
    const String formats[] = {"{"_qs, "}"_qs, "{1}"_qs, "{a}"_qs, "{0"_qs, "{0,}"_qs, "{0:x{}"_qs, "{-1}"_qs};
    for (const String& format : formats)
        EXPECT_THROW(String::Format(format, 1), Thrown<System::FormatException>) << Text(format);
    EXPECT_THROW(String::Format(String(), 1), Thrown<System::ArgumentNullException>);
}

TEST(QuenixStrings, FloatEqualityFollowsTheClassLibrary)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(SingleEquals(nan, nan));
    EXPECT_TRUE(SingleEquals(0.0f, -0.0f));
    EXPECT_FALSE(SingleEquals(1.0f, 2.0f));
    EXPECT_EQ(SingleHashCode(1.0f), 0x3F800000);
    EXPECT_EQ(SingleHashCode(-0.0f), 0);
    EXPECT_EQ(IntPtrHashCode(0x1234567800000042LL), 0x42);
    EXPECT_TRUE(Box(nan)->Equals(Box(nan).Get()));
    EXPECT_FALSE(Box(1)->Equals(Box(1.0f).Get()));
}
} // namespace
