#include "Runtime/Web/HeaderHelper.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Web/WebRequestErrors.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
int Set(HeaderMap& headers, const std::string& name, const std::string& value,
        bool replace = true)
{
    return HeaderHelper::SetRequestHeader(headers,
                                          basic_string(name.data(), name.size(), kMemString),
                                          basic_string(value.data(), value.size(), kMemString),
                                          replace);
}
} // namespace

TEST(HeaderHelper, ValidatesRequestHeaders)
{
    struct Case
    {
        std::string name;
        std::string value;
        int code;
    } cases[] = {
        {"X-Test", "plain value", kWebErrorOK},
        {"", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"Bad Name", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"Bad:Name", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"Bad\x7fName", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X-Test", "caf\xc3\xa9", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Test", "a\tb", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Test", "a\\b", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Test", "\"open", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Test", "(comment)", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Test", "a\rb", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Test", "\"(quoted) \\\" x\"", kWebErrorOK},
        {"X-Test", "first\r\n second", kWebErrorOK},
        {"X-Test", "", kWebErrorOK},
        {"Content-Length", "1", kWebErrorCannotOverrideSystemHeaders},
        {"content-length", "1", kWebErrorOK},
        {"SEC-Anything", "1", kWebErrorCannotOverrideSystemHeaders},
        {"Proxy-Authorization", "1", kWebErrorCannotOverrideSystemHeaders},
        {"X-Velta-Version", "1", kWebErrorCannotOverrideSystemHeaders},
        {"DNT", "1", kWebErrorCannotOverrideSystemHeaders},
    };
    for (const Case& c : cases)
    {
        HeaderMap headers;
        EXPECT_EQ(Set(headers, c.name, c.value), c.code) << c.name << ": " << c.value;
        EXPECT_EQ(headers.size(), c.code == kWebErrorOK ? 1u : 0u) << c.name;
    }
}

TEST(HeaderHelper, NamesDifferingInCaseAreOneEntryAndRepeatsJoin)
{
    HeaderMap headers;
    EXPECT_EQ(Set(headers, "content-type", "text/plain"), kWebErrorOK);
    const basic_string* found = HeaderHelper::Find(headers, "Content-Type");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->c_str(), "text/plain");
    EXPECT_EQ(Set(headers, "Accept", "a", false), kWebErrorOK);
    EXPECT_EQ(Set(headers, "ACCEPT", "b", false), kWebErrorOK);
    EXPECT_STREQ(HeaderHelper::Find(headers, "accept")->c_str(), "a,b");
    EXPECT_EQ(Set(headers, "accept", "c", true), kWebErrorOK);
    EXPECT_STREQ(HeaderHelper::Find(headers, "Accept")->c_str(), "c");
    EXPECT_EQ(HeaderHelper::Find(headers, "Missing"), nullptr);
}

TEST(HeaderHelper, ParsesResponseHeaderText)
{
    HeaderMap headers;
    const std::string text = "Status: HTTP/1.1 200 no error\nA: 1\r\nA: 2\nno colon here\n"
                             "B:\nC:  spaced  \nB: kept\nD:   \n";
    HeaderHelper::ParseHeaders(headers, text.data(), text.size());
    EXPECT_STREQ(HeaderHelper::Find(headers, "Status")->c_str(), "HTTP/1.1 200 no error");
    EXPECT_STREQ(HeaderHelper::Find(headers, "A")->c_str(), "1,2");
    // A value after an empty one joins it.
    EXPECT_STREQ(HeaderHelper::Find(headers, "B")->c_str(), ",kept");
    EXPECT_STREQ(HeaderHelper::Find(headers, "C")->c_str(), "spaced  ");
    EXPECT_STREQ(HeaderHelper::Find(headers, "D")->c_str(), "");
    EXPECT_EQ(headers.size(), 5u);

    // An empty value wipes an earlier one.
    const std::string wipe = "E: 1\nE:\n";
    HeaderHelper::ParseHeaders(headers, wipe.data(), wipe.size());
    EXPECT_STREQ(HeaderHelper::Find(headers, "E")->c_str(), "");

    HeaderMap none;
    HeaderHelper::ParseHeaders(none, " \r\n\t", 4);
    HeaderHelper::ParseHeaders(none, nullptr, 0);
    EXPECT_TRUE(none.empty());
}

TEST(HeaderHelper, ToTextWritesEveryEntryInMapOrder)
{
    HeaderMap headers;
    EXPECT_STREQ(HeaderHelper::ToText(headers).c_str(), "");
    HeaderHelper::SetHeader(headers, basic_string("b"), basic_string("2"), true);
    HeaderHelper::SetHeader(headers, basic_string("A"), basic_string("1"), true);
    EXPECT_STREQ(HeaderHelper::ToText(headers).c_str(), "A: 1\r\nb: 2\r\n");
}
