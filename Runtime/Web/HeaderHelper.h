#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <map>

// Orders header names with A-Z folded to a-z, then by byte, a shorter name first on a tie, so
// that two names differing only in letter case are one entry.
struct HeaderNameLess
{
    bool operator()(const basic_string& left, const basic_string& right) const;
};

// The headers of a request or a response, keyed case-insensitively.
using HeaderMap = std::map<basic_string, basic_string, HeaderNameLess>;

// Keeps header maps: validates the request headers callers set, merges repeated names and
// converts between maps and header text. Holds no state.
class HeaderHelper
{
public:
    // Validates and stores a request header: 0, or 32 (bad name), 33 (bad value), 34 (a
    // system-specified name). Callers test that their request can still be changed.
    static int SetRequestHeader(HeaderMap& headers, const basic_string& name,
                                const basic_string& value, bool replace);
    // Stores without validation: a new name is inserted; with replace the value is
    // overwritten; otherwise "," and the value are appended.
    static void SetHeader(HeaderMap& headers, const basic_string& name, const basic_string& value,
                          bool replace);
    // The value, or null.
    static const basic_string* Find(const HeaderMap& headers, const char* name);
    // Adds the headers of a response's header text ("Name: value" lines).
    static void ParseHeaders(HeaderMap& headers, const char* text, size_t length);
    // name ": " value "\r\n" per entry, in map order.
    static basic_string ToText(const HeaderMap& headers);

    static bool IsValidHeaderName(const char* name, size_t length);
    static bool IsValidHeaderValue(const char* value, size_t length);
    static bool IsSystemSpecifiedHeader(const char* name);
};
