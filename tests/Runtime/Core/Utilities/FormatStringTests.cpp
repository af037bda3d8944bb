#include "Runtime/Core/Utilities/FormatString.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(FormatString, FormatsIntoStringLabelledString)
{
    const basic_string text = FormatString("%s.v%u", "bundle", 3u);
    EXPECT_STREQ(text.c_str(), "bundle.v3");
    EXPECT_EQ(text.GetLabel(), kMemString);
}

TEST(FormatString, CutsLongResultsTo10239Characters)
{
    const std::string longText(20000, 'q');
    const basic_string text = FormatString("%s", longText.c_str());
    EXPECT_EQ(text.size(), 10239u);
    EXPECT_EQ(std::string(text.c_str()), longText.substr(0, 10239));
}

TEST(FormatString, FormatToBufferAnswersTheFullLength)
{
    char buffer[4];
    EXPECT_EQ(FormatToBuffer(buffer, sizeof(buffer), "%d", 123456), 6);
    EXPECT_STREQ(buffer, "123");
}
} // namespace
