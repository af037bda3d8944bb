#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Web/HeaderHelper.h"

#include <cstdint>

// True for 300 to 308 except 304 and 306: the statuses whose response sends the client on.
bool IsRedirectStatusCode(std::int64_t status);

// One response record: its HTTP status (0 until one arrives), its headers and a text (the URL
// in the records a WWW keeps; empty in a web request's).
class StatusHelper
{
public:
    virtual ~StatusHelper() = default;

    virtual std::int64_t GetStatusCode() const { return m_StatusCode; }
    virtual int SetStatusCode(std::int64_t code)
    {
        m_StatusCode = code;
        return 0;
    }
    virtual bool IsErrorStatus() const { return m_StatusCode >= 400; }
    // False for a redirect status and for 100 and 101.
    virtual bool IsFinalStatus() const;
    virtual bool IsRedirectStatus() const { return IsRedirectStatusCode(m_StatusCode); }

    HeaderMap& Headers() { return m_Headers; }
    const HeaderMap& Headers() const { return m_Headers; }
    basic_string& Text() { return m_Text; }
    const basic_string& Text() const { return m_Text; }

private:
    std::int64_t m_StatusCode = 0;
    HeaderMap m_Headers;
    basic_string m_Text;
};
