#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The engine's small persistent key-value store over the platform's standard user-defaults
// store. Before any access a key has every "@" replaced by "_", so the two spellings name the
// same entry. Reads are strict about the stored kind and answer the caller's default on any
// mismatch. Main thread.
class PlayerPrefs
{
public:
    // The set operations always succeed.
    static bool SetInt(const basic_string& key, std::int32_t value);
    static bool SetFloat(const basic_string& key, float value);
    static bool SetString(const basic_string& key, const basic_string& value);

    // The value when it is stored as an integer or boolean number, else the default.
    static std::int32_t GetInt(const basic_string& key, std::int32_t defaultValue = 0);
    // The same for a key given as UTF-8 text of any origin (script keys converted on the stack).
    static std::int32_t GetIntOfKeyText(std::string_view key, std::int32_t defaultValue);
    // The same for a key given as UTF-16 units, without converting it; false, setting nothing,
    // when a unit is not ASCII (the caller converts such a key and asks GetIntOfKeyText).
    static bool TryGetIntOfAsciiKey(const char16_t* units, std::size_t length,
                                    std::int32_t defaultValue, std::int32_t& value);
    // The value when it is stored as a float or double number, else the default.
    static float GetFloat(const basic_string& key, float defaultValue = 0.0f);
    // The text when a string is stored, else a copy of the default.
    static basic_string GetString(const basic_string& key,
                                  const basic_string& defaultValue = basic_string());

    // True for a value of any kind.
    static bool HasKey(const basic_string& key);
    static void DeleteKey(const basic_string& key);
    // Asks the platform store to write its pending changes.
    static void Sync();
};
