#pragma once

#include <compare>
#include <cstdint>

namespace System
{
// System.TimeSpan: a signed time interval in ticks of 100 ns.
struct TimeSpan
{
    static constexpr std::int64_t TicksPerMillisecond = 10000;
    static constexpr std::int64_t TicksPerSecond = 10000000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    std::int64_t ticks = 0;

    // Rounded to the nearest millisecond, as the platform does; a value beyond the range of a
    // TimeSpan raises OverflowException.
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);

    std::int64_t get_Ticks() const { return ticks; }
    std::int32_t get_Days() const { return std::int32_t(ticks / TicksPerDay); }
    std::int32_t get_Hours() const { return std::int32_t(ticks / TicksPerHour % 24); }
    std::int32_t get_Minutes() const { return std::int32_t(ticks / TicksPerMinute % 60); }
    std::int32_t get_Seconds() const { return std::int32_t(ticks / TicksPerSecond % 60); }
    std::int32_t get_Milliseconds() const { return std::int32_t(ticks / TicksPerMillisecond % 1000); }
    double get_TotalSeconds() const { return double(ticks) / TicksPerSecond; }
    double get_TotalMilliseconds() const { return double(ticks) / TicksPerMillisecond; }
    double get_TotalMinutes() const { return double(ticks) / TicksPerMinute; }
    double get_TotalDays() const { return double(ticks) / TicksPerDay; }

    friend bool operator==(TimeSpan a, TimeSpan b) { return a.ticks == b.ticks; }
    friend auto operator<=>(TimeSpan a, TimeSpan b) { return a.ticks <=> b.ticks; }
};

// The platform's DateTimeKind.
enum class DateTimeKind : std::int32_t
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};

// The platform's DayOfWeek: Sunday is 0.
enum class DayOfWeek : std::int32_t
{
    Sunday = 0,
    Monday,
    Tuesday,
    Wednesday,
    Thursday,
    Friday,
    Saturday,
};

// System.DateTime: a date and time of the proleptic Gregorian calendar from 0001-01-01 to
// 9999-12-31, in ticks of 100 ns since 0001-01-01 00:00, with its kind. Out-of-range values
// raise ArgumentOutOfRangeException.
struct DateTime
{
    std::int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    DateTime() = default;
    DateTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour = 0,
             std::int32_t minute = 0, std::int32_t second = 0, std::int32_t millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    // The wall clock in the machine's time zone, and in UTC.
    static DateTime get_Now();
    static DateTime get_UtcNow();
    static DateTime get_Today();

    std::int32_t get_Year() const;
    std::int32_t get_Month() const;
    std::int32_t get_Day() const;
    std::int32_t get_Hour() const { return std::int32_t(ticks / TimeSpan::TicksPerHour % 24); }
    std::int32_t get_Minute() const { return std::int32_t(ticks / TimeSpan::TicksPerMinute % 60); }
    std::int32_t get_Second() const { return std::int32_t(ticks / TimeSpan::TicksPerSecond % 60); }
    std::int32_t get_Millisecond() const { return std::int32_t(ticks / TimeSpan::TicksPerMillisecond % 1000); }
    DayOfWeek get_DayOfWeek() const { return DayOfWeek((ticks / TimeSpan::TicksPerDay + 1) % 7); }
    std::int64_t get_Ticks() const { return ticks; }
    DateTimeKind get_Kind() const { return kind; }
    DateTime get_Date() const;

    DateTime Add(TimeSpan span) const;
    DateTime AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }
    DateTime AddDays(double days) const { return Add(TimeSpan::FromMilliseconds(days * 86400000.0)); }
    TimeSpan Subtract(DateTime other) const { return TimeSpan{ticks - other.ticks}; }

    friend TimeSpan operator-(DateTime a, DateTime b) { return a.Subtract(b); }
    friend bool operator==(DateTime a, DateTime b) { return a.ticks == b.ticks; }
    friend auto operator<=>(DateTime a, DateTime b) { return a.ticks <=> b.ticks; }

private:
    static DateTime FromTicks(std::int64_t ticks, DateTimeKind kind);
};
} // namespace System
