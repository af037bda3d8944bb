#include "Platform/Quenix/Regex.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/Throw.h"

#include <regex>

namespace System::Text::RegularExpressions
{
using namespace Quenix::Literals;

struct Regex::Compiled
{
    std::regex expression;
};

namespace
{
// The breadth-first executor of libstdc++ keeps its recursion within one step of the automaton;
// the default depth-first one recurses once per character matched.
constexpr std::regex_constants::syntax_option_type kSyntax =
    std::regex_constants::ECMAScript | std::regex_constants::__polynomial;
} // namespace

Regex::Regex(const Quenix::String& pattern)
{
    if (pattern.IsNull())
        Quenix::Throw<ArgumentNullException>("pattern"_qs);
    try
    {
        m_Compiled = std::make_unique<Compiled>(Compiled{std::regex(Quenix::ToUtf8(pattern), kSyntax)});
    }
    catch (const std::regex_error& error)
    {
        Quenix::Throw<ArgumentException>("parsing \""_qs + pattern + "\" - "_qs + Quenix::StringFromUtf8(error.what()),
                                         "pattern"_qs);
    }
}

Regex::~Regex() = default;

bool Regex::IsMatch(const Quenix::String& input) const
{
    if (input.IsNull())
        Quenix::Throw<ArgumentNullException>("input"_qs);
    const std::string text = Quenix::ToUtf8(input);
    try
    {
        return std::regex_search(text, m_Compiled->expression);
    }
    catch (const std::regex_error&)
    {
        // The library gives up on inputs too complex for it; they do not match.
        return false;
    }
}

bool Regex::IsMatch(const Quenix::String& input, const Quenix::String& pattern)
{
    return Quenix::New<Regex>(pattern)->IsMatch(input);
}

const Quenix::ClassInfo& Regex::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<static_cast<bool (Regex::*)(const String&) const>(&Regex::IsMatch)>("IsMatch"),
    };
    static const ClassInfo info = DescribeClass<Regex>("System.Text.RegularExpressions", "Regex", methods);
    return info;
}
} // namespace System::Text::RegularExpressions
