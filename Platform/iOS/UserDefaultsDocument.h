#pragma once

#include "Platform/iOS/UserDefaultsValue.h"

#include <map>
#include <string>

// The file form of a user-defaults store, a JSON document:
//
//     {"format": "velta-user-defaults", "version": 1,
//      "values": {"volume": {"type": "f", "value": 0.5},
//                 "name": {"type": "string", "value": "Ada"}}}
//
// Number types are the value's type encoding ('q' integer, 'c' boolean as true or false,
// 'f', 'd'); floats are written so that they read back bit for bit (NaN and the infinities
// included).
// Ordered by key; looked up by any text form of the key.
using UserDefaultsMap = std::map<std::string, UserDefaultsValue, std::less<>>;

std::string WriteUserDefaultsDocument(const UserDefaultsMap& values);

// All or nothing: on any malformed part returns false with a description in `error` and
// leaves `values` unchanged.
bool ReadUserDefaultsDocument(const std::string& document, UserDefaultsMap& values,
                              std::string& error);
