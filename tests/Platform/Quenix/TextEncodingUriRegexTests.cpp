#include "Platform/Quenix/Encoding.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Regex.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/Thrown.h"
#include "Platform/Quenix/Uri.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Quenix::Literals;
using Quenix::String;
using System::Text::Encoding;

Quenix::Array<std::uint8_t> Bytes(std::vector<std::uint8_t> values)
{
    auto array = Quenix::Array<std::uint8_t>::New(static_cast<std::int32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        array[static_cast<std::int32_t>(i)] = values[i];
    return array;
}

std::vector<std::uint8_t> Values(const Quenix::Array<std::uint8_t>& array)
{
    return std::vector<std::uint8_t>(array.begin(), array.end());
}

std::string Text(const String& value)
{
    return Quenix::ToUtf8(value);
}
} // namespace

TEST(EncodingTest, EachEncodingWritesAndReadsItsBytes)
{
    const String text = String::FromUtf16(u"A\u00e9\u20ac", 3); // A, e-acute, euro sign
    struct Case
    {
        Quenix::Ref<Encoding> encoding;
        std::vector<std::uint8_t> bytes;
        const char* readBack;
    };
    const Case cases[] = {
        {Encoding::get_UTF8(), {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}, "A\u00e9\u20ac"},
        {Encoding::get_ASCII(), {0x41, '?', '?'}, "A??"},
        {Encoding::GetEncoding("ISO-8859-1"_qs), {0x41, 0xE9, '?'}, "A\u00e9?"},
        {Encoding::get_Unicode(), {0x41, 0, 0xE9, 0, 0xAC, 0x20}, "A\u00e9\u20ac"},
        {Encoding::get_BigEndianUnicode(), {0, 0x41, 0, 0xE9, 0x20, 0xAC}, "A\u00e9\u20ac"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Text(c.encoding->get_WebName()));
        const auto bytes = c.encoding->GetBytes(text);
        EXPECT_EQ(Values(bytes), c.bytes);
        EXPECT_EQ(Text(c.encoding->GetString(bytes)), c.readBack);
    }
}

TEST(EncodingTest, UnreadableBytesBecomeReplacementCharacters)
{
    EXPECT_EQ(Text(Encoding::get_UTF8()->GetString(Bytes({'a', 0xFF, 0xC3}))), "a\uFFFD\uFFFD");
    EXPECT_EQ(Text(Encoding::get_ASCII()->GetString(Bytes({'a', 0x80}))), "a?");
    EXPECT_EQ(Text(Encoding::get_Unicode()->GetString(Bytes({'a', 0, 'b'}))), "a\uFFFD");
}

TEST(EncodingTest, NamesAreLookedUpIgnoringCaseAndUnknownNamesRaise)
{
    EXPECT_EQ(Encoding::GetEncoding("UTF-8"_qs).Get(), Encoding::get_UTF8().Get());
    EXPECT_EQ(Encoding::GetEncoding("us-ASCII"_qs).Get(), Encoding::get_ASCII().Get());
    EXPECT_EQ(Encoding::GetEncoding("utf-16"_qs).Get(), Encoding::get_Unicode().Get());
    EXPECT_THROW(Encoding::GetEncoding("klingon-7"_qs), Quenix::Thrown<System::ArgumentException>);
    EXPECT_THROW(Encoding::GetEncoding(nullptr), Quenix::Thrown<System::ArgumentNullException>);
}

TEST(EncodingTest, ARangeOutsideTheArrayRaises)
{
    const auto bytes = Bytes({'a', 'b', 'c'});
    EXPECT_EQ(Text(Encoding::get_UTF8()->GetString(bytes, 1, 2)), "bc");
    EXPECT_THROW(Encoding::get_UTF8()->GetString(bytes, 2, 2), Quenix::Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(Encoding::get_UTF8()->GetString(bytes, -1, 1), Quenix::Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(Encoding::get_UTF8()->GetString(nullptr), Quenix::Thrown<System::ArgumentNullException>);
}

TEST(UriTest, AbsoluteTextsAreNormalised)
{
    struct Case
    {
        const char* text;
        const char* absolute;
        const char* host;
    };
    const Case cases[] = {
        {"HTTP://Example.COM", "http://example.com/", "example.com"},
        {"http://example.com:80/a/./b/../c?q=1#f", "http://example.com/a/c?q=1#f", "example.com"},
        {"https://user:pw@host.test:8443/x y", "https://user:pw@host.test:8443/x%20y", "host.test"},
        {"http://127.0.0.1:5000/%41", "http://127.0.0.1:5000/%41", "127.0.0.1"},
        {"file:///tmp/data.bin", "file:///tmp/data.bin", ""},
        {"mailto:someone@example.com", "mailto:someone@example.com", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        auto uri = Quenix::New<System::Uri>(String::FromUtf8(c.text));
        EXPECT_TRUE(uri->get_IsAbsoluteUri());
        EXPECT_EQ(Text(uri->get_AbsoluteUri()), c.absolute);
        EXPECT_EQ(Text(uri->get_Host()), c.host);
        EXPECT_EQ(Text(uri->get_OriginalString()), c.text);
    }
}

TEST(UriTest, TextThatIsNoUriOfTheAskedKindRaisesTheFormatException)
{
    struct Case
    {
        const char* text;
        System::UriKind kind;
    };
    const Case cases[] = {
        {"", System::UriKind::Absolute},
        {"/relative/path", System::UriKind::Absolute},
        {"http://", System::UriKind::Absolute},
        {"http://bad host/", System::UriKind::Absolute},
        {"http://host:99999/", System::UriKind::Absolute},
        {"http://host:12ab/", System::UriKind::Absolute},
        {"http:no-authority", System::UriKind::Absolute},
        {"http://host/", System::UriKind::Relative},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_THROW(Quenix::New<System::Uri>(String::FromUtf8(c.text), c.kind),
                     Quenix::Thrown<System::UriFormatException>);
        Quenix::Ref<System::Uri> created;
        EXPECT_FALSE(System::Uri::TryCreate(String::FromUtf8(c.text), c.kind, created));
        EXPECT_EQ(created.Get(), nullptr);
    }
    auto relative = Quenix::New<System::Uri>("a/b"_qs, System::UriKind::RelativeOrAbsolute);
    EXPECT_FALSE(relative->get_IsAbsoluteUri());
    EXPECT_THROW(relative->get_AbsoluteUri(), Quenix::Thrown<System::InvalidOperationException>);
}

TEST(UriTest, ReferencesResolveAgainstTheirBase)
{
    auto base = Quenix::New<System::Uri>("http://a.test/b/c/d;p?q"_qs);
    struct Case
    {
        const char* reference;
        const char* resolved;
    };
    const Case cases[] = {
        {"g", "http://a.test/b/c/g"},
        {"./g/", "http://a.test/b/c/g/"},
        {"/g", "http://a.test/g"},
        {"//other.test/g", "http://other.test/g"},
        {"?y", "http://a.test/b/c/d;p?y"},
        {"#s", "http://a.test/b/c/d;p?q#s"},
        {"", "http://a.test/b/c/d;p?q"},
        {"../../../g", "http://a.test/g"},
        {"https://elsewhere.test/x", "https://elsewhere.test/x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reference);
        auto resolved = Quenix::New<System::Uri>(base, String::FromUtf8(c.reference));
        EXPECT_EQ(Text(resolved->get_AbsoluteUri()), c.resolved);
    }
    auto relativeBase = Quenix::New<System::Uri>("x/y"_qs, System::UriKind::Relative);
    EXPECT_THROW(Quenix::New<System::Uri>(relativeBase, "g"_qs), Quenix::Thrown<System::InvalidOperationException>);
}

TEST(RegexTest, MatchesAnywhereAndRefusesBadPatterns)
{
    auto domain = Quenix::New<System::Text::RegularExpressions::Regex>("^([\\w-]+\\.)+[A-Za-z]{2,}(/|$)"_qs);
    EXPECT_TRUE(domain->IsMatch("www.example.com/path"_qs));
    EXPECT_FALSE(domain->IsMatch("/path"_qs));
    EXPECT_TRUE(System::Text::RegularExpressions::Regex::IsMatch("abc123"_qs, "[0-9]+"_qs));
    EXPECT_THROW(Quenix::New<System::Text::RegularExpressions::Regex>("(unclosed"_qs),
                 Quenix::Thrown<System::ArgumentException>);
    EXPECT_THROW(domain->IsMatch(nullptr), Quenix::Thrown<System::ArgumentNullException>);
}

TEST(RegexTest, AVeryLongInputIsMatchedWithoutExhaustingTheStack)
{
    auto domain = Quenix::New<System::Text::RegularExpressions::Regex>("^([\\w-]+\\.)+[A-Za-z]{2,}(/|$)"_qs);
    const std::string longHost(100000, 'a');
    EXPECT_TRUE(domain->IsMatch(String::FromUtf8((longHost + ".com").c_str())));
    EXPECT_FALSE(domain->IsMatch(String::FromUtf8(longHost.c_str())));
}
