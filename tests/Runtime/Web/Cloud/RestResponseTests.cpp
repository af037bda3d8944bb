#include "Runtime/Web/Cloud/WWWRestClient.h"

#include <gtest/gtest.h>

#include <string>

using namespace VeltaEngine::CloudWebService;

TEST(RestResponseTest, StatusComesFromTheStatusLineTheErrorTextOrAFailedAnswer)
{
    const struct
    {
        const char* headers;
        const char* error;
        std::int64_t status;
        std::uint32_t code;
    } cases[] = {
        {"HTTP/1.1 304 Not Modified\nETag: x\n", nullptr, 304, 304},
        {"Content-Type: text/plain\n", nullptr, 200, 200},
        {"", nullptr, 0, 200},
        {"", "503 Service Unavailable", 503, 503},
        // A failed answer whose error text is the status's description.
        {"Content-Length: 9\n", "not found", 404, 404},
        // A transport failure has no status to fall back on.
        {"", "The connection timed out.", -1001, 0},
    };
    for (const auto& c : cases)
    {
        std::uint32_t code = 1;
        WWWRestHeaderMap headers;
        WWWRestClient::ParseResponseText(c.headers, c.error, c.status, code, headers);
        EXPECT_EQ(code, c.code) << c.headers << "|" << (c.error ? c.error : "");
    }
}

TEST(RestResponseTest, HeaderNamesAreUpperCasedAndAStatusLineAfterThemIsNoStatus)
{
    std::uint32_t code = 0;
    WWWRestHeaderMap headers;
    WWWRestClient::ParseResponseText("ETag: \"v1\"\r\nHTTP/1.1 500 Oops\nnot a header\n"
                                     "X-Later: one\nx-later: two\n",
                                     nullptr, 200, code, headers);
    EXPECT_EQ(code, 200u);
    ASSERT_EQ(headers.count("ETAG"), 1u);
    EXPECT_STREQ(headers["ETAG"].c_str(), "\"v1\"");
    EXPECT_STREQ(headers["X-LATER"].c_str(), "two");
    EXPECT_EQ(headers.size(), 2u);
}
