#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

namespace System
{
// System.StringComparer: the four shared comparers (in the class library's order: culture-aware
// ignoring case, culture-aware, ordinal ignoring case, ordinal). The culture is the invariant
// one.
class StringComparer final : public Quenix::Object
{
    QUENIX_CLASS(StringComparer, Quenix::Object);

public:
    enum class Mode : std::int32_t
    {
        CurrentCultureIgnoreCase,
        CurrentCulture,
        OrdinalIgnoreCase,
        Ordinal,
    };

    static Quenix::Ref<StringComparer> get_CurrentCultureIgnoreCase();
    static Quenix::Ref<StringComparer> get_CurrentCulture();
    static Quenix::Ref<StringComparer> get_OrdinalIgnoreCase();
    static Quenix::Ref<StringComparer> get_Ordinal();

    explicit StringComparer(Mode mode) : m_Mode(mode) {}
    Mode GetMode() const { return m_Mode; }
    bool Equals(const Quenix::String& a, const Quenix::String& b) const;
    std::int32_t GetHashCode(const Quenix::String& value) const;
    std::int32_t Compare(const Quenix::String& a, const Quenix::String& b) const;

private:
    StringComparer() = default;
    Mode m_Mode = Mode::Ordinal;
};
} // namespace System
