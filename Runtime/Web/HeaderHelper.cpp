#include "Runtime/Web/HeaderHelper.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Web/WebRequestErrors.h"

#include <cstring>

namespace
{
char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringCase(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix)
    {
        if (*text == '\0' || FoldCase(*text) != FoldCase(*prefix))
            return false;
    }
    return true;
}

bool IsSeparator(unsigned char c)
{
    return std::strchr("()<>@,;:\\\"/[]?={}", c) != nullptr;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

const char* const kSystemSpecifiedHeaders[] = {
    "Accept-Charset", "Access-Control-Request-Headers", "Access-Control-Request-Method",
    "Connection", "Content-Length", "Date", "DNT", "Expect", "Host", "Keep-Alive", "Origin",
    "Referer", "TE", "Trailer", "Transfer-Encoding", "Upgrade", "Via", "X-Velta-Version",
};
} // namespace

bool HeaderNameLess::operator()(const basic_string& left, const basic_string& right) const
{
    const size_t common = left.size() < right.size() ? left.size() : right.size();
    for (size_t i = 0; i < common; ++i)
    {
        const unsigned char a = static_cast<unsigned char>(FoldCase(left[i]));
        const unsigned char b = static_cast<unsigned char>(FoldCase(right[i]));
        if (a != b)
            return a < b;
    }
    return left.size() < right.size();
}

bool HeaderHelper::IsValidHeaderName(const char* name, size_t length)
{
    if (length == 0)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x21 || c > 0x7E || IsSeparator(c))
            return false;
    }
    return true;
}

// Comments are not allowed in request headers: parentheses count only inside quotes.
bool HeaderHelper::IsValidHeaderValue(const char* value, size_t length)
{
    bool quoted = false;
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '"')
        {
            quoted = !quoted;
            continue;
        }
        if (c == '\\')
        {
            if (!quoted || i + 1 >= length)
                return false;
            ++i;
            continue;
        }
        if (c == '\r')
        {
            if (i + 2 >= length || value[i + 1] != '\n' || !IsBlank(value[i + 2]))
                return false;
            i += 2;
            continue;
        }
        if (!quoted && (c == '(' || c == ')'))
            return false;
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return !quoted;
}

bool HeaderHelper::IsSystemSpecifiedHeader(const char* name)
{
    if (StartsWithIgnoringCase(name, "sec-") || StartsWithIgnoringCase(name, "proxy-"))
        return true;
    for (const char* listed : kSystemSpecifiedHeaders)
    {
        if (std::strcmp(name, listed) == 0)
            return true;
    }
    return false;
}

int HeaderHelper::SetRequestHeader(HeaderMap& headers, const basic_string& name,
                                   const basic_string& value, bool replace)
{
    if (!IsValidHeaderName(name.c_str(), name.size()))
        return kWebErrorHeaderNameContainsInvalidCharacters;
    if (!IsValidHeaderValue(value.c_str(), value.size()))
        return kWebErrorHeaderValueContainsInvalidCharacters;
    if (IsSystemSpecifiedHeader(name.c_str()))
        return kWebErrorCannotOverrideSystemHeaders;
    SetHeader(headers, name, value, replace);
    return kWebErrorOK;
}

void HeaderHelper::SetHeader(HeaderMap& headers, const basic_string& name,
                             const basic_string& value, bool replace)
{
    auto found = headers.find(name);
    if (found == headers.end())
        headers.emplace(name, value);
    else if (replace)
        found->second = value;
    else
    {
        found->second += ",";
        found->second += value;
    }
}

const basic_string* HeaderHelper::Find(const HeaderMap& headers, const char* name)
{
    auto found = headers.find(basic_string(name));
    return found == headers.end() ? nullptr : &found->second;
}

void HeaderHelper::ParseHeaders(HeaderMap& headers, const char* text, size_t length)
{
    if (text == nullptr)
        return;
    bool hasText = false;
    for (size_t i = 0; i < length && !hasText; ++i)
        hasText = !IsBlank(text[i]) && !IsLineBreak(text[i]);
    if (!hasText)
        return;
    size_t at = 0;
    while (at < length)
    {
        while (at < length && IsLineBreak(text[at]))
            ++at;
        const size_t nameStart = at;
        while (at < length && text[at] != ':' && !IsLineBreak(text[at]))
            ++at;
        if (at >= length)
            return;
        if (IsLineBreak(text[at]))
            continue; // a line without a colon names nothing
        const basic_string name(text + nameStart, at - nameStart, kMemString);
        ++at;
        while (at < length && IsBlank(text[at]))
            ++at;
        const size_t valueStart = at;
        while (at < length && !IsLineBreak(text[at]))
            ++at;
        const basic_string value(text + valueStart, at - valueStart, kMemString);
        if (value.empty())
            SetHeader(headers, name, value, true);
        else
            SetHeader(headers, name, value, false);
    }
}

basic_string HeaderHelper::ToText(const HeaderMap& headers)
{
    basic_string text;
    for (const auto& [name, value] : headers)
    {
        text += name;
        text += ": ";
        text += value;
        text += "\r\n";
    }
    return text;
}
