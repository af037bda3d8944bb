#include "Platform/Quenix/Guid.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"

#include <gtest/gtest.h>

using namespace System;

TEST(GuidTest, TheTextFormShowsTheFirstFieldsLittleEndian)
{
    Guid guid;
    for (int i = 0; i < 16; ++i)
        guid.bytes[std::size_t(i)] = std::uint8_t(i);
    EXPECT_EQ(Quenix::ToUtf8(guid.ToString()), "03020100-0504-0706-0809-0a0b0c0d0e0f");
    EXPECT_EQ(Guid::Parse(Quenix::StringFromUtf8("{03020100-0504-0706-0809-0A0B0C0D0E0F}")), guid);
    EXPECT_EQ(Quenix::ToUtf8(Guid::get_Empty().ToString()), "00000000-0000-0000-0000-000000000000");
}

TEST(GuidTest, NewGuidsAreVersionFourAndDistinct)
{
    const Guid first = Guid::NewGuid(), second = Guid::NewGuid();
    EXPECT_NE(first, second);
    const std::string text = Quenix::ToUtf8(first.ToString());
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos);
    EXPECT_EQ(Guid::Parse(first.ToString()), first);
}

TEST(GuidTest, TextThatIsNoGuidIsRefused)
{
    for (const char* bad : {"", "03020100-0504-0706-0809-0a0b0c0d0e0", "03020100x0504-0706-0809-0a0b0c0d0e0f",
                            "0302010g-0504-0706-0809-0a0b0c0d0e0f", "{03020100-0504-0706-0809-0a0b0c0d0e0f"})
    {
        Guid result = Guid::NewGuid();
        const Guid before = result;
        EXPECT_FALSE(Guid::TryParse(Quenix::StringFromUtf8(bad), result)) << bad;
        EXPECT_EQ(result, before);
        EXPECT_THROW(Guid::Parse(Quenix::StringFromUtf8(bad)), Quenix::Thrown<FormatException>) << bad;
    }
    EXPECT_THROW(Guid::Parse(nullptr), Quenix::Thrown<ArgumentNullException>);
}
