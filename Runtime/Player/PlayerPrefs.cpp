#include "Runtime/Player/PlayerPrefs.h"

#include "Platform/iOS/UserDefaults.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace
{
// A key in the store's form; short keys stay on the stack, so that a read allocates nothing.
class StoreKey
{
public:
    explicit StoreKey(std::string_view key)
    {
        char* out = m_Inline;
        if (key.size() > sizeof(m_Inline))
        {
            m_Long.assign(key);
            out = m_Long.data();
        }
        else
            std::memcpy(m_Inline, key.data(), key.size());
        for (std::size_t i = 0; i < key.size(); ++i)
        {
            if (out[i] == '@')
                out[i] = '_';
        }
        m_View = std::string_view(out, key.size());
    }
    explicit StoreKey(const basic_string& key) : StoreKey(std::string_view(key.c_str(), key.size())) {}
    StoreKey(const StoreKey&) = delete;
    StoreKey& operator=(const StoreKey&) = delete;

    std::string_view View() const { return m_View; }
    operator std::string() const { return std::string(m_View); }

private:
    char m_Inline[64];
    std::string m_Long;
    std::string_view m_View;
};

inline bool IsIntegerEncoding(char encoding)
{
    switch (encoding)
    {
    case 'c':
    case 'C':
    case 'i':
    case 'I':
    case 's':
    case 'S':
    case 'l':
    case 'L':
    case 'q':
    case 'Q':
        return true;
    default:
        return false;
    }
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
    return GetIntOfKeyText(std::string_view(key.c_str(), key.size()), defaultValue);
}

std::int32_t PlayerPrefs::GetIntOfKeyText(std::string_view key, std::int32_t defaultValue)
{
    char encoding = 0;
    std::int64_t integer = 0;
    if (!UserDefaults::Standard().NumberForKey(StoreKey(key).View(), encoding, integer) ||
        !IsIntegerEncoding(encoding))
        return defaultValue;
    return static_cast<std::int32_t>(integer);
}

bool PlayerPrefs::TryGetIntOfAsciiKey(const char16_t* units, std::size_t length,
                                      std::int32_t defaultValue, std::int32_t& value)
{
    UserDefaultsKey key;
    if (!key.AssignAscii(units, length, '@', '_'))
        return false;
    char encoding = 0;
    std::int64_t integer = 0;
    value =
        UserDefaults::Standard().NumberForKey(key, encoding, integer) && IsIntegerEncoding(encoding)
            ? static_cast<std::int32_t>(integer)
            : defaultValue;
    return true;
}

float PlayerPrefs::GetFloat(const basic_string& key, float defaultValue)
{
    const auto value = UserDefaults::Standard().ValueForKey(StoreKey(key).View());
    if (!value || !value->IsNumber() || !IsFloatEncoding(value->NumberEncoding()))
        return defaultValue;
    return ToFloat(value->real);
}

basic_string PlayerPrefs::GetString(const basic_string& key, const basic_string& defaultValue)
{
    const auto value = UserDefaults::Standard().ValueForKey(StoreKey(key).View());
    if (!value || !value->IsString())
        return basic_string(defaultValue.c_str(), defaultValue.size(), defaultValue.GetLabel());
    return basic_string(value->text.data(), value->text.size(), kMemString);
}

bool PlayerPrefs::HasKey(const basic_string& key)
{
    return UserDefaults::Standard().ValueForKey(StoreKey(key).View()).has_value();
}

void PlayerPrefs::DeleteKey(const basic_string& key)
{
    UserDefaults::Standard().Remove(StoreKey(key));
}

void PlayerPrefs::Sync()
{
    UserDefaults::Standard().Synchronize();
}
