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
    // An ASCII key is looked up from its units; another short key is converted on the stack.
    // Neither allocates.
    constexpr std::int32_t kStackUnits = 64;
    std::int32_t length = 0;
    const char16_t* units = ScriptingStringUnits(key, length);
    std::int32_t value = 0;
    if (PlayerPrefs::TryGetIntOfAsciiKey(units, static_cast<std::size_t>(length), defaultValue,
                                         value))
        return value;
    if (length > kStackUnits)
        return PlayerPrefs::GetInt(TextOf(key), defaultValue);
    char utf8[kStackUnits * 4];
    const std::size_t bytes = Quenix::EncodeUtf8(units, length, utf8);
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
