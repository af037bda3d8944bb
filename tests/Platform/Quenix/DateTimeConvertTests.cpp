#include "Platform/Quenix/Convert.h"
#include "Platform/Quenix/DateTime.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace System;
using namespace Quenix::Literals;

TEST(DateTimeTest, CalendarFieldsAndDifferencesFollowTheGregorianCalendar)
{
    const DateTime leap(2024, 2, 29, 23, 59, 58, 250);
    EXPECT_EQ(leap.get_Year(), 2024);
    EXPECT_EQ(leap.get_Month(), 2);
    EXPECT_EQ(leap.get_Day(), 29);
    EXPECT_EQ(leap.get_Hour(), 23);
    EXPECT_EQ(leap.get_Millisecond(), 250);
    EXPECT_EQ(leap.get_DayOfWeek(), DayOfWeek::Thursday);
    EXPECT_EQ(DateTime(1, 1, 1).get_Ticks(), 0);
    EXPECT_EQ(DateTime(1970, 1, 1).get_Ticks(), 621355968000000000LL);

    const DateTime next = leap.AddSeconds(2.5);
    EXPECT_EQ(next.get_Month(), 3);
    EXPECT_EQ(next.get_Day(), 1);
    EXPECT_EQ(next.get_Second(), 0);
    EXPECT_EQ(next.get_Millisecond(), 750);
    const TimeSpan between = next - leap;
    EXPECT_DOUBLE_EQ(between.get_TotalSeconds(), 2.5);
    EXPECT_EQ(int(TimeSpan{-between.ticks}.get_TotalSeconds()), -2) << "truncation toward zero";
    EXPECT_EQ(DateTime(2023, 12, 31).AddDays(1), DateTime(2024, 1, 1));
    EXPECT_EQ(leap.get_Date(), DateTime(2024, 2, 29));
}

TEST(DateTimeTest, NowIsTheLocalWallClock)
{
    const DateTime now = DateTime::get_Now(), utc = DateTime::get_UtcNow();
    std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    EXPECT_EQ(now.get_Kind(), DateTimeKind::Local);
    EXPECT_EQ(now.get_Year(), local.tm_year + 1900);
    EXPECT_NEAR((now - utc).get_TotalSeconds(), double(local.tm_gmtoff), 5.0);
}

TEST(DateTimeTest, UnrepresentableDatesRaise)
{
    EXPECT_THROW(DateTime(2023, 2, 29), Quenix::Thrown<ArgumentOutOfRangeException>);
    EXPECT_THROW(DateTime(0, 1, 1), Quenix::Thrown<ArgumentOutOfRangeException>);
    EXPECT_THROW(DateTime(2023, 1, 1, 24), Quenix::Thrown<ArgumentOutOfRangeException>);
    EXPECT_THROW(DateTime(9999, 12, 31).AddDays(1), Quenix::Thrown<ArgumentOutOfRangeException>);
    EXPECT_THROW(DateTime(1, 1, 1).AddSeconds(-1), Quenix::Thrown<ArgumentOutOfRangeException>);
    EXPECT_THROW(TimeSpan::FromSeconds(1e300), Quenix::Thrown<OverflowException>);
}

TEST(ConvertTest, Base64RoundTripsAndRefusesWhatIsNotBase64)
{
    const auto bytes = Quenix::Array<std::uint8_t>::Of({'V', 'e', 'l', 't', 'a', 0xff, 0x00});
    const Quenix::String text = Convert::ToBase64String(bytes);
    EXPECT_EQ(Quenix::ToUtf8(text), "VmVsdGH/AA==");
    const auto back = Convert::FromBase64String(" VmVs\r\ndGH/AA== "_qs);
    ASSERT_EQ(back.Length(), bytes.Length());
    for (std::int32_t i = 0; i < bytes.Length(); ++i)
        EXPECT_EQ(back[i], bytes[i]);
    EXPECT_EQ(Convert::FromBase64String(""_qs).Length(), 0);
    for (const char* bad : {"abc", "ab=c", "a===", "ab!d", "=abc"})
        EXPECT_THROW(Convert::FromBase64String(Quenix::StringFromUtf8(bad)), Quenix::Thrown<FormatException>) << bad;
    EXPECT_THROW(Convert::FromBase64String(nullptr), Quenix::Thrown<ArgumentNullException>);
    EXPECT_THROW(Convert::ToBase64String(nullptr), Quenix::Thrown<ArgumentNullException>);
}

TEST(BitConverterTest, ValuesRoundTripInMachineOrderAndShortArraysRaise)
{
    const auto bytes = BitConverter::GetBytes(std::int32_t(0x01020304));
    ASSERT_EQ(bytes.Length(), 4);
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(BitConverter::ToInt32(bytes, 0), 0x01020304);
    EXPECT_DOUBLE_EQ(BitConverter::ToDouble(BitConverter::GetBytes(-2.75), 0), -2.75);
    EXPECT_EQ(BitConverter::ToInt64(BitConverter::GetBytes(std::int64_t(-5)), 0), -5);
    EXPECT_FLOAT_EQ(BitConverter::ToSingle(BitConverter::GetBytes(1.5f), 0), 1.5f);
    EXPECT_THROW(BitConverter::ToInt32(bytes, 1), Quenix::Thrown<ArgumentException>);
    EXPECT_THROW(BitConverter::ToInt32(bytes, 4), Quenix::Thrown<ArgumentOutOfRangeException>);
    EXPECT_THROW(BitConverter::ToInt32(nullptr, 0), Quenix::Thrown<ArgumentNullException>);
}
