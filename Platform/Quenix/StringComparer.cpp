#include "Platform/Quenix/StringComparer.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"

namespace System
{
using Quenix::String;
using Quenix::StringComparison;

namespace
{
Quenix::Ref<StringComparer> Shared(StringComparer::Mode mode)
{
    // One immortal comparer per mode, shared by every dictionary that asks for it.
    static StringComparer* comparers[4] = {
        Quenix::New<StringComparer>(StringComparer::Mode::CurrentCultureIgnoreCase).Detach(),
        Quenix::New<StringComparer>(StringComparer::Mode::CurrentCulture).Detach(),
        Quenix::New<StringComparer>(StringComparer::Mode::OrdinalIgnoreCase).Detach(),
        Quenix::New<StringComparer>(StringComparer::Mode::Ordinal).Detach(),
    };
    return Quenix::Ref<StringComparer>(comparers[static_cast<int>(mode)]);
}

StringComparison ComparisonOf(StringComparer::Mode mode)
{
    switch (mode)
    {
    case StringComparer::Mode::CurrentCultureIgnoreCase:
        return StringComparison::CurrentCultureIgnoreCase;
    case StringComparer::Mode::CurrentCulture:
        return StringComparison::CurrentCulture;
    case StringComparer::Mode::OrdinalIgnoreCase:
        return StringComparison::OrdinalIgnoreCase;
    case StringComparer::Mode::Ordinal:
        break;
    }
    return StringComparison::Ordinal;
}

bool IgnoresCase(StringComparer::Mode mode)
{
    return mode == StringComparer::Mode::CurrentCultureIgnoreCase || mode == StringComparer::Mode::OrdinalIgnoreCase;
}
} // namespace

Quenix::Ref<StringComparer> StringComparer::get_CurrentCultureIgnoreCase()
{
    return Shared(Mode::CurrentCultureIgnoreCase);
}

Quenix::Ref<StringComparer> StringComparer::get_CurrentCulture()
{
    return Shared(Mode::CurrentCulture);
}

Quenix::Ref<StringComparer> StringComparer::get_OrdinalIgnoreCase()
{
    return Shared(Mode::OrdinalIgnoreCase);
}

Quenix::Ref<StringComparer> StringComparer::get_Ordinal()
{
    return Shared(Mode::Ordinal);
}

bool StringComparer::Equals(const String& a, const String& b) const
{
    return String::Equals(a, b, ComparisonOf(m_Mode));
}

std::int32_t StringComparer::GetHashCode(const String& value) const
{
    if (value.IsNull())
        return 0;
    return IgnoresCase(m_Mode) ? value.ToUpper().GetHashCode() : value.GetHashCode();
}

std::int32_t StringComparer::Compare(const String& a, const String& b) const
{
    return String::Compare(a, b, ComparisonOf(m_Mode));
}

const Quenix::ClassInfo& StringComparer::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&StringComparer::get_CurrentCultureIgnoreCase>("get_CurrentCultureIgnoreCase"),
        DescribeMethod<&StringComparer::get_CurrentCulture>("get_CurrentCulture"),
        DescribeMethod<&StringComparer::get_OrdinalIgnoreCase>("get_OrdinalIgnoreCase"),
        DescribeMethod<&StringComparer::get_Ordinal>("get_Ordinal"),
    };
    static const ClassInfo info = DescribeClass<StringComparer>("System", "StringComparer", methods);
    return info;
}
} // namespace System
