#include "Runtime/Web/RedirectHelper.h"

#include "Runtime/Web/StatusHelper.h"
#include "Runtime/Web/WebRequestErrors.h"

#include <gtest/gtest.h>

TEST(RedirectHelper, LimitIsCheckedAgainstTheMaximumAndTheRedirectsFollowed)
{
    RedirectHelper helper;
    EXPECT_EQ(helper.GetRedirectLimit(), 32);
    EXPECT_EQ(helper.SetRedirectLimit(129), kWebErrorRedirectLimitInvalid);
    EXPECT_EQ(helper.SetRedirectLimit(128), kWebErrorOK);
    EXPECT_EQ(helper.SetRedirectLimit(-5), kWebErrorOK);
    EXPECT_EQ(helper.GetRedirectLimit(), -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(helper.CountRedirect(302), kWebErrorOK);
    EXPECT_EQ(helper.SetRedirectLimit(3), kWebErrorRedirectLimitInvalid);
    EXPECT_EQ(helper.SetRedirectLimit(4), kWebErrorOK);
    EXPECT_EQ(helper.CountRedirect(301), kWebErrorTooManyRedirects);
}

TEST(RedirectHelper, CountsOnlyRedirectStatuses)
{
    RedirectHelper helper;
    for (std::int64_t status : {200, 304, 306, 309, 299, -1, 100})
        EXPECT_EQ(helper.CountRedirect(status), kWebErrorOK) << status;
    EXPECT_EQ(helper.GetRedirectCount(), 0u);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(helper.CountRedirect(307), kWebErrorOK);
    EXPECT_EQ(helper.CountRedirect(308), kWebErrorTooManyRedirects);
    EXPECT_TRUE(RedirectHelper::ForcesGet(302));
    EXPECT_TRUE(RedirectHelper::ForcesGet(303));
    EXPECT_FALSE(RedirectHelper::ForcesGet(307));
}

TEST(StatusHelper, ClassifiesStatuses)
{
    struct Case
    {
        std::int64_t status;
        bool error;
        bool final;
        bool redirect;
    } cases[] = {
        {0, false, true, false},     {100, false, false, false}, {101, false, false, false},
        {200, false, true, false},   {300, false, false, true},  {304, false, true, false},
        {306, false, true, false},   {308, false, false, true},  {399, false, true, false},
        {404, true, true, false},    {-1005, false, true, false},
    };
    for (const Case& c : cases)
    {
        StatusHelper status;
        EXPECT_EQ(status.SetStatusCode(c.status), 0);
        EXPECT_EQ(status.IsErrorStatus(), c.error) << c.status;
        EXPECT_EQ(status.IsFinalStatus(), c.final) << c.status;
        EXPECT_EQ(status.IsRedirectStatus(), c.redirect) << c.status;
    }
}

TEST(WebRequestErrors, MessagesCoverTheFailureCodesOnly)
{
    EXPECT_EQ(GetWebErrorString(0), nullptr);
    EXPECT_EQ(GetWebErrorString(1), nullptr);
    EXPECT_EQ(GetWebErrorString(39), nullptr);
    EXPECT_STREQ(GetWebErrorString(2), "Unknown Error");
    EXPECT_STREQ(GetWebErrorString(17), "Request aborted");
    EXPECT_STREQ(GetWebErrorString(30), "Encountered invalid redirect (missing Location header?)");
    EXPECT_STREQ(GetWebErrorString(38), "No Internet Connection");
}
