#pragma once

#include <cstdint>
#include <string>

// One value of the user-defaults store: a number that remembers the type it was stored as, or
// a string. The number's type encoding is one character: 'q' a 64-bit integer, 'c' a boolean,
// 'f' a 32-bit float, 'd' a double.
struct UserDefaultsValue
{
    enum Kind
    {
        kNumber,
        kString,
    };

    static UserDefaultsValue Integer(std::int64_t value);
    static UserDefaultsValue Boolean(bool value);
    static UserDefaultsValue Float(float value);
    static UserDefaultsValue Double(double value);
    static UserDefaultsValue String(std::string value);

    bool IsNumber() const { return kind == kNumber; }
    bool IsString() const { return kind == kString; }
    // 'q', 'c', 'f' or 'd' for numbers; 0 for strings.
    char NumberEncoding() const { return encoding; }

    bool operator==(const UserDefaultsValue& other) const = default;

    Kind kind = kNumber;
    char encoding = 'q';
    std::int64_t integer = 0; // 'q' and 'c'
    double real = 0.0;        // 'f' and 'd'
    std::string text;         // strings
};
