#include "Runtime/Scripting/InternalCalls/PlayerPrefsInternalCalls.h"

#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Scripting/ScriptingString.h"

#include <string_view>

namespace
{
basic_string TextOf(ScriptingObject* string)
{
    return ScriptingStringTobasic_string(string);
}
} // namespace

bool PlayerPrefs_TrySetInt(ScriptingObject* key, std::int32_t value)
{
    return PlayerPrefs::SetInt(TextOf(key), value);
}

bool PlayerPrefs_TrySetFloat(ScriptingObject* key, float value)
{
    return PlayerPrefs::SetFloat(TextOf(key), value);
}

bool PlayerPrefs_TrySetSetString(ScriptingObject* key, ScriptingObject* value)
{
    return PlayerPrefs::SetString(TextOf(key), TextOf(value));
}

std::int32_t PlayerPrefs_GetInt(ScriptingObject* key, std::int32_t defaultValue)
{
    // A read of a short key converts it on the stack: nothing is allocated.
    constexpr std::int32_t kStackUnits = 64;
    const std::int32_t length = ScriptingStringLength(key);
    if (length > kStackUnits)
        return PlayerPrefs::GetInt(TextOf(key), defaultValue);
    char utf8[kStackUnits * 4];
    const std::size_t bytes = length > 0 ? Quenix::EncodeUtf8(ScriptingStringChars(key), length, utf8) : 0;
    return PlayerPrefs::GetIntOfKeyText(std::string_view(utf8, bytes), defaultValue);
}

float PlayerPrefs_GetFloat(ScriptingObject* key, float defaultValue)
{
    return PlayerPrefs::GetFloat(TextOf(key), defaultValue);
}

ScriptingObjectPtr PlayerPrefs_GetString(ScriptingObject* key, ScriptingObject* defaultValue)
{
    const basic_string text = PlayerPrefs::GetString(TextOf(key), TextOf(defaultValue));
    return ScriptingStringNewLength(text.c_str(), static_cast<std::int32_t>(text.size()));
}

bool PlayerPrefs_HasKey(ScriptingObject* key)
{
    return PlayerPrefs::HasKey(TextOf(key));
}

void PlayerPrefs_DeleteKey(ScriptingObject* key)
{
    PlayerPrefs::DeleteKey(TextOf(key));
}
