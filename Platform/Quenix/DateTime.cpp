#include "Platform/Quenix/DateTime.h"

#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace System
{
namespace
{
using namespace std::chrono;

constexpr std::int64_t kMaxTicks = 3652059LL * TimeSpan::TicksPerDay - 1; // 9999-12-31 23:59:59.9999999
// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochDays = 719162;

year_month_day CivilDate(std::int64_t ticks)
{
    return year_month_day(sys_days(days(ticks / TimeSpan::TicksPerDay - kUnixEpochDays)));
}

[[noreturn]] void ThrowOutOfRange(const char* parameter, const char* message)
{
    Quenix::Throw<ArgumentOutOfRangeException>(Quenix::String::FromUtf8(parameter),
                                               Quenix::String::FromUtf8(message));
}

TimeSpan SpanOfMilliseconds(double milliseconds)
{
    const double rounded = std::round(milliseconds);
    if (!(std::fabs(rounded) <= 922337203685477.0))
        Quenix::Throw<OverflowException>(Quenix::String::FromUtf8("TimeSpan overflowed because the duration is too long."));
    return TimeSpan{std::int64_t(rounded) * TimeSpan::TicksPerMillisecond};
}

// Ticks of the wall clock: UTC, or shifted by the local zone's offset at that moment.
std::int64_t ClockTicks(bool local)
{
    const auto now = system_clock::now();
    std::int64_t ticks = duration_cast<microseconds>(now.time_since_epoch()).count() * 10 +
                         kUnixEpochDays * TimeSpan::TicksPerDay;
    if (local)
    {
        const std::time_t seconds = system_clock::to_time_t(now);
        std::tm parts{};
        localtime_r(&seconds, &parts);
        ticks += std::int64_t(parts.tm_gmtoff) * TimeSpan::TicksPerSecond;
    }
    return ticks;
}
} // namespace

TimeSpan TimeSpan::FromSeconds(double seconds)
{
    return SpanOfMilliseconds(seconds * 1000.0);
}

TimeSpan TimeSpan::FromMilliseconds(double milliseconds)
{
    return SpanOfMilliseconds(milliseconds);
}

DateTime::DateTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
                   std::int32_t second, std::int32_t millisecond, DateTimeKind dateKind)
    : kind(dateKind)
{
    const year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                              std::chrono::day(unsigned(day))};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || !date.ok())
        ThrowOutOfRange("day", "Year, Month, and Day parameters describe an un-representable DateTime.");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        ThrowOutOfRange("hour", "Hour, Minute, and Second parameters describe an un-representable DateTime.");
    const std::int64_t dayNumber = sys_days(date).time_since_epoch().count() + kUnixEpochDays;
    ticks = dayNumber * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
            second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::FromTicks(std::int64_t value, DateTimeKind valueKind)
{
    if (value < 0 || value > kMaxTicks)
        ThrowOutOfRange("ticks", "The added or subtracted value results in an un-representable DateTime.");
    DateTime result;
    result.ticks = value;
    result.kind = valueKind;
    return result;
}

DateTime DateTime::get_Now()
{
    return FromTicks(ClockTicks(true), DateTimeKind::Local);
}

DateTime DateTime::get_UtcNow()
{
    return FromTicks(ClockTicks(false), DateTimeKind::Utc);
}

DateTime DateTime::get_Today()
{
    return get_Now().get_Date();
}

std::int32_t DateTime::get_Year() const
{
    return int(CivilDate(ticks).year());
}

std::int32_t DateTime::get_Month() const
{
    return std::int32_t(unsigned(CivilDate(ticks).month()));
}

std::int32_t DateTime::get_Day() const
{
    return std::int32_t(unsigned(CivilDate(ticks).day()));
}

DateTime DateTime::get_Date() const
{
    return FromTicks(ticks - ticks % TimeSpan::TicksPerDay, kind);
}

DateTime DateTime::Add(TimeSpan span) const
{
    if ((span.ticks > 0 && ticks > kMaxTicks - span.ticks) || (span.ticks < 0 && ticks < -span.ticks))
        ThrowOutOfRange("value", "The added or subtracted value results in an un-representable DateTime.");
    return FromTicks(ticks + span.ticks, kind);
}
} // namespace System
