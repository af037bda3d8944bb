#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/QuenixFwd.h"

#include <cstdint>

namespace VeltaEngine
{
// The small persistent key-value store for settings and saved flags. A key with "@" names the
// same entry as the key with "_" there. A read of a missing key, or of a value stored as
// another kind, answers the default. A write the store refuses raises
// PlayerPrefsWriteException.
class PlayerPrefs : public Quenix::Object
{
    QUENIX_CLASS(PlayerPrefs, Quenix::Object);

public:
    static void SetInt(const Quenix::String& key, std::int32_t value);
    static void SetFloat(const Quenix::String& key, float value);
    static void SetString(const Quenix::String& key, const Quenix::String& value);
    static std::int32_t GetInt(const Quenix::String& key, std::int32_t defaultValue);
    static std::int32_t GetInt(const Quenix::String& key);
    static float GetFloat(const Quenix::String& key, float defaultValue);
    static float GetFloat(const Quenix::String& key);
    static Quenix::String GetString(const Quenix::String& key, const Quenix::String& defaultValue);
    // The empty text when the key holds no string.
    static Quenix::String GetString(const Quenix::String& key);
    static bool HasKey(const Quenix::String& key);
    static void DeleteKey(const Quenix::String& key);

private:
    static bool TrySetInt(const Quenix::String& key, std::int32_t value);
    static bool TrySetFloat(const Quenix::String& key, float value);
    static bool TrySetSetString(const Quenix::String& key, const Quenix::String& value);
};
} // namespace VeltaEngine
