#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"

#include <memory>

namespace System::Text::RegularExpressions
{
// System.Text.RegularExpressions.Regex over the standard library's ECMAScript grammar, matched
// on the UTF-8 form of the text. Matching runs in time and stack bounded by the pattern, not by
// the length of the text, so outside input cannot exhaust the stack. A pattern that does not
// compile raises ArgumentException with the library's reason.
class Regex final : public Quenix::Object
{
    QUENIX_CLASS(Regex, Quenix::Object);

public:
    explicit Regex(const Quenix::String& pattern);
    ~Regex() override;

    // A match anywhere in the input.
    bool IsMatch(const Quenix::String& input) const;
    static bool IsMatch(const Quenix::String& input, const Quenix::String& pattern);

private:
    Regex() = default;
    struct Compiled;
    std::unique_ptr<Compiled> m_Compiled;
};
} // namespace System::Text::RegularExpressions
