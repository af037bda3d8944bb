#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/String.h"

#include <cstdint>
#include <string>

namespace System
{
QUENIX_EXCEPTION_CLASS(UriFormatException, FormatException)

enum class UriKind : std::int32_t
{
    RelativeOrAbsolute = 0,
    Absolute = 1,
    Relative = 2,
};

// System.Uri: an absolute URI (scheme, optional authority, path, query, fragment) or a relative
// reference, with relative references resolved against an absolute base. The absolute text
// lower-cases scheme and host, drops the scheme's default port, removes dot segments and
// escapes characters that may not appear in a URI. Text that is not a URI of the asked kind
// raises UriFormatException.
class Uri final : public Quenix::Object
{
    QUENIX_CLASS(Uri, Quenix::Object);

public:
    explicit Uri(const Quenix::String& uriString);
    Uri(const Quenix::String& uriString, UriKind kind);
    Uri(const Quenix::Ref<Uri>& baseUri, const Quenix::String& relativeUri);
    Uri(const Quenix::Ref<Uri>& baseUri, const Quenix::Ref<Uri>& relativeUri);

    // False (and null) instead of the format exception.
    static bool TryCreate(const Quenix::String& uriString, UriKind kind, Quenix::Ref<Uri>& result);

    bool get_IsAbsoluteUri() const { return m_Absolute; }
    // The absolute text; a relative reference raises InvalidOperationException.
    Quenix::String get_AbsoluteUri() const;
    Quenix::String get_Scheme() const;
    Quenix::String get_Host() const;
    std::int32_t get_Port() const;
    Quenix::String get_PathAndQuery() const;
    Quenix::String get_OriginalString() const { return m_Original; }
    Quenix::String ToString() override;

private:
    Uri() = default;
    void Parse(const Quenix::String& text, UriKind kind);
    void Resolve(const Uri& base, const Uri& reference);
    void CopyParts(const Uri& other);
    std::string Composed() const;

    Quenix::String m_Original;
    bool m_Absolute = false;
    bool m_HasAuthority = false;
    std::string m_Scheme;
    std::string m_UserInfo;
    std::string m_Host;
    std::int32_t m_Port = -1;
    std::string m_Path;
    std::string m_Query; // with its '?', empty when absent
    std::string m_Fragment; // with its '#'
};
} // namespace System
