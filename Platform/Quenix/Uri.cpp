#include "Platform/Quenix/Uri.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/Throw.h"

#include <string_view>

namespace System
{
using namespace Quenix::Literals;
using Quenix::String;

namespace
{
bool IsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = Lower(c);
    return out;
}

[[noreturn]] void RaiseFormat(const String& message)
{
    Quenix::Throw<UriFormatException>(message);
}

// The scheme's length when the text starts with "scheme:", else 0.
std::size_t SchemeLength(std::string_view text)
{
    if (text.empty() || !IsAlpha(text[0]))
        return 0;
    for (std::size_t i = 1; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == ':')
            return i;
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

std::int32_t DefaultPort(const std::string& scheme)
{
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    if (scheme == "ftp")
        return 21;
    return -1;
}

bool NeedsAuthority(const std::string& scheme)
{
    return DefaultPort(scheme) != -1;
}

// Bytes that may not stand in a URI as they are become %XX; '%' itself is kept, so text that
// is already escaped stays as it is.
std::string Escaped(std::string_view text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        const bool unsafe = byte <= 0x20 || byte >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' ||
                            c == '^' || c == '`' || c == '{' || c == '|' || c == '}';
        if (!unsafe)
        {
            out.push_back(c);
            continue;
        }
        out.push_back('%');
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0xF]);
    }
    return out;
}

// Dot-segment removal of a path.
std::string WithoutDotSegments(std::string_view input)
{
    std::string output;
    while (!input.empty())
    {
        if (input.starts_with("../"))
            input.remove_prefix(3);
        else if (input.starts_with("./"))
            input.remove_prefix(2);
        else if (input.starts_with("/./"))
            input.remove_prefix(2);
        else if (input == "/.")
            input = "/";
        else if (input.starts_with("/../") || input == "/..")
        {
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            const std::size_t slash = output.rfind('/');
            output.erase(slash == std::string::npos ? 0 : slash);
            if (input.empty())
                break;
        }
        else if (input == "." || input == "..")
            input = {};
        else
        {
            const std::size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            const std::size_t length = next == std::string_view::npos ? input.size() : next;
            output.append(input.substr(0, length));
            input.remove_prefix(length);
        }
    }
    return output;
}

bool ValidHost(std::string_view host)
{
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    {
        for (char c : host.substr(1, host.size() - 2))
        {
            if (!IsDigit(c) && !(Lower(c) >= 'a' && Lower(c) <= 'f') && c != ':' && c != '.')
                return false;
        }
        return true;
    }
    for (char c : host)
    {
        if (!IsAlpha(c) && !IsDigit(c) && c != '-' && c != '.' && c != '_' && c != '~' && c != '%')
            return false;
    }
    return true;
}
} // namespace

Uri::Uri(const String& uriString) { Parse(uriString, UriKind::Absolute); }

Uri::Uri(const String& uriString, UriKind kind) { Parse(uriString, kind); }

Uri::Uri(const Quenix::Ref<Uri>& baseUri, const String& relativeUri)
{
    if (!baseUri)
        Quenix::Throw<ArgumentNullException>("baseUri"_qs);
    const Quenix::Ref<Uri> reference = Quenix::New<Uri>(relativeUri, UriKind::RelativeOrAbsolute);
    m_Original = relativeUri;
    Resolve(*baseUri, *reference);
}

Uri::Uri(const Quenix::Ref<Uri>& baseUri, const Quenix::Ref<Uri>& relativeUri)
{
    if (!baseUri)
        Quenix::Throw<ArgumentNullException>("baseUri"_qs);
    if (!relativeUri)
        Quenix::Throw<ArgumentNullException>("relativeUri"_qs);
    m_Original = relativeUri->m_Original;
    Resolve(*baseUri, *relativeUri);
}

bool Uri::TryCreate(const String& uriString, UriKind kind, Quenix::Ref<Uri>& result)
{
    result = nullptr;
    if (uriString.IsNull())
        return false;
    try
    {
        result = Quenix::New<Uri>(uriString, kind);
        return true;
    }
    catch (const Quenix::Thrown<UriFormatException>&)
    {
        return false;
    }
}

void Uri::Parse(const String& text, UriKind kind)
{
    if (text.IsNull())
        Quenix::Throw<ArgumentNullException>("uriString"_qs);
    m_Original = text;
    std::string utf8 = Quenix::ToUtf8(text);
    std::string_view rest(utf8);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\n' || rest.front() == '\r'))
        rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\n' || rest.back() == '\r'))
        rest.remove_suffix(1);
    if (rest.empty() && kind == UriKind::Absolute)
        RaiseFormat("Invalid URI: The URI is empty."_qs);

    const std::size_t schemeLength = SchemeLength(rest);
    m_Absolute = schemeLength > 0;
    if (m_Absolute && kind == UriKind::Relative)
        RaiseFormat("A relative URI cannot be created because the 'uriString' parameter represents an absolute URI."_qs);
    if (!m_Absolute && kind == UriKind::Absolute)
        RaiseFormat("Invalid URI: The format of the URI could not be determined."_qs);
    if (m_Absolute)
    {
        m_Scheme = Lowered(rest.substr(0, schemeLength));
        rest.remove_prefix(schemeLength + 1);
    }

    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos)
    {
        m_Fragment = Escaped(rest.substr(hash));
        rest = rest.substr(0, hash);
    }
    if (const std::size_t question = rest.find('?'); question != std::string_view::npos)
    {
        m_Query = Escaped(rest.substr(question));
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//"))
    {
        m_HasAuthority = true;
        rest.remove_prefix(2);
        const std::size_t end = rest.find('/');
        std::string_view authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        {
            m_UserInfo = Escaped(authority.substr(0, at));
            authority.remove_prefix(at + 1);
        }
        const std::size_t bracket = authority.rfind(']');
        const std::size_t colon = authority.rfind(':');
        if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket))
        {
            const std::string_view port = authority.substr(colon + 1);
            authority = authority.substr(0, colon);
            if (!port.empty())
            {
                std::int64_t value = 0;
                for (char c : port)
                {
                    if (!IsDigit(c) || (value = value * 10 + (c - '0')) > 65535)
                        RaiseFormat("Invalid URI: Invalid port specified."_qs);
                }
                m_Port = static_cast<std::int32_t>(value);
            }
        }
        if (!ValidHost(authority) || (authority.empty() && m_Absolute && m_Scheme != "file"))
            RaiseFormat("Invalid URI: The hostname could not be parsed."_qs);
        m_Host = Lowered(authority);
    }
    else if (m_Absolute && NeedsAuthority(m_Scheme))
        RaiseFormat("Invalid URI: The format of the URI could not be determined."_qs);

    m_Path = Escaped(rest);
    if (m_Absolute && m_HasAuthority)
        m_Path = m_Path.empty() ? "/" : WithoutDotSegments(m_Path);
    if (m_Port == DefaultPort(m_Scheme))
        m_Port = -1;
}

void Uri::Resolve(const Uri& base, const Uri& reference)
{
    if (!base.m_Absolute)
        Quenix::Throw<InvalidOperationException>("This operation is not supported for a relative URI."_qs);
    if (reference.m_Absolute)
    {
        CopyParts(reference);
        return;
    }
    m_Absolute = true;
    m_Scheme = base.m_Scheme;
    m_Fragment = reference.m_Fragment;
    if (reference.m_HasAuthority)
    {
        m_HasAuthority = true;
        m_UserInfo = reference.m_UserInfo;
        m_Host = reference.m_Host;
        m_Port = reference.m_Port == DefaultPort(m_Scheme) ? -1 : reference.m_Port;
        m_Path = WithoutDotSegments(reference.m_Path.empty() ? "/" : reference.m_Path);
        m_Query = reference.m_Query;
        return;
    }
    m_HasAuthority = base.m_HasAuthority;
    m_UserInfo = base.m_UserInfo;
    m_Host = base.m_Host;
    m_Port = base.m_Port;
    if (reference.m_Path.empty())
    {
        m_Path = base.m_Path;
        m_Query = reference.m_Query.empty() ? base.m_Query : reference.m_Query;
        return;
    }
    m_Query = reference.m_Query;
    if (reference.m_Path.front() == '/')
    {
        m_Path = WithoutDotSegments(reference.m_Path);
        return;
    }
    const std::size_t slash = base.m_Path.rfind('/');
    const std::string merged =
        (slash == std::string::npos ? (base.m_HasAuthority ? "/" : "") : base.m_Path.substr(0, slash + 1)) +
        reference.m_Path;
    m_Path = WithoutDotSegments(merged);
}

void Uri::CopyParts(const Uri& other)
{
    m_Absolute = other.m_Absolute;
    m_HasAuthority = other.m_HasAuthority;
    m_Scheme = other.m_Scheme;
    m_UserInfo = other.m_UserInfo;
    m_Host = other.m_Host;
    m_Port = other.m_Port;
    m_Path = other.m_Path;
    m_Query = other.m_Query;
    m_Fragment = other.m_Fragment;
}

std::string Uri::Composed() const
{
    std::string text = m_Scheme + ":";
    if (m_HasAuthority)
    {
        text += "//";
        if (!m_UserInfo.empty())
            text += m_UserInfo + "@";
        text += m_Host;
        if (m_Port >= 0)
            text += ":" + std::to_string(m_Port);
    }
    return text + m_Path + m_Query + m_Fragment;
}

String Uri::get_AbsoluteUri() const
{
    if (!m_Absolute)
        Quenix::Throw<InvalidOperationException>("This operation is not supported for a relative URI."_qs);
    return Quenix::StringFromUtf8(Composed());
}

String Uri::get_Scheme() const
{
    if (!m_Absolute)
        Quenix::Throw<InvalidOperationException>("This operation is not supported for a relative URI."_qs);
    return Quenix::StringFromUtf8(m_Scheme);
}

String Uri::get_Host() const
{
    if (!m_Absolute)
        Quenix::Throw<InvalidOperationException>("This operation is not supported for a relative URI."_qs);
    return Quenix::StringFromUtf8(m_Host);
}

std::int32_t Uri::get_Port() const
{
    if (!m_Absolute)
        Quenix::Throw<InvalidOperationException>("This operation is not supported for a relative URI."_qs);
    return m_Port >= 0 ? m_Port : DefaultPort(m_Scheme);
}

String Uri::get_PathAndQuery() const
{
    if (!m_Absolute)
        Quenix::Throw<InvalidOperationException>("This operation is not supported for a relative URI."_qs);
    return Quenix::StringFromUtf8(m_Path + m_Query);
}

String Uri::ToString()
{
    return m_Absolute ? Quenix::StringFromUtf8(Composed()) : m_Original;
}

const Quenix::ClassInfo& Uri::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Uri::m_Original, "m_String", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&Uri::get_IsAbsoluteUri>("get_IsAbsoluteUri"),
        DescribeMethod<&Uri::get_AbsoluteUri>("get_AbsoluteUri"),
        DescribeMethod<&Uri::get_Scheme>("get_Scheme"),
        DescribeMethod<&Uri::get_Host>("get_Host"),
        DescribeMethod<&Uri::get_OriginalString>("get_OriginalString"),
    };
    static const ClassInfo info = DescribeClass<Uri>("System", "Uri", fields, methods);
    return info;
}

Quenix::String UriFormatException::DefaultMessage()
{
    return "Invalid URI: The format of the URI could not be determined."_qs;
}

const Quenix::ClassInfo& UriFormatException::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<UriFormatException>("System", "UriFormatException");
    return info;
}
} // namespace System
