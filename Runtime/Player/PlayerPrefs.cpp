#include "Runtime/Player/PlayerPrefs.h"

#include "Platform/iOS/UserDefaults.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
std::string StoreKey(const basic_string& key)
{
    std::string storeKey(key.c_str(), key.size());
    for (char& c : storeKey)
    {
        if (c == '@')
            c = '_';
    }
    return storeKey;
}

bool IsIntegerEncoding(char encoding)
{
    return encoding != '\0' && std::strchr("cCiIsSlLqQ", encoding) != nullptr;
}

// A double beyond the float range becomes the infinity of its sign rather than an undefined
// conversion.
float ToFloat(double value)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0.0 ? kInfinity : -kInfinity;
    return static_cast<float>(value);
}

bool IsFloatEncoding(char encoding)
{
    return encoding == 'f' || encoding == 'd';
}
} // namespace

bool PlayerPrefs::SetInt(const basic_string& key, std::int32_t value)
{
    UserDefaults::Standard().SetInteger(StoreKey(key), value);
    return true;
}

bool PlayerPrefs::SetFloat(const basic_string& key, float value)
{
    UserDefaults::Standard().SetFloat(StoreKey(key), value);
    return true;
}

bool PlayerPrefs::SetString(const basic_string& key, const basic_string& value)
{
    UserDefaults::Standard().SetString(StoreKey(key), std::string(value.c_str(), value.size()));
    return true;
}

std::int32_t PlayerPrefs::GetInt(const basic_string& key, std::int32_t defaultValue)
{
    const auto value = UserDefaults::Standard().ValueForKey(StoreKey(key));
    if (!value || !value->IsNumber() || !IsIntegerEncoding(value->NumberEncoding()))
        return defaultValue;
    return static_cast<std::int32_t>(value->integer);
}

float PlayerPrefs::GetFloat(const basic_string& key, float defaultValue)
{
    const auto value = UserDefaults::Standard().ValueForKey(StoreKey(key));
    if (!value || !value->IsNumber() || !IsFloatEncoding(value->NumberEncoding()))
        return defaultValue;
    return ToFloat(value->real);
}

basic_string PlayerPrefs::GetString(const basic_string& key, const basic_string& defaultValue)
{
    const auto value = UserDefaults::Standard().ValueForKey(StoreKey(key));
    if (!value || !value->IsString())
        return basic_string(defaultValue.c_str(), defaultValue.size(), defaultValue.GetLabel());
    return basic_string(value->text.data(), value->text.size(), kMemString);
}

bool PlayerPrefs::HasKey(const basic_string& key)
{
    return UserDefaults::Standard().ValueForKey(StoreKey(key)).has_value();
}

void PlayerPrefs::DeleteKey(const basic_string& key)
{
    UserDefaults::Standard().Remove(StoreKey(key));
}

void PlayerPrefs::Sync()
{
    UserDefaults::Standard().Synchronize();
}
