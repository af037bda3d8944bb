#include "Runtime/Player/SystemLanguageCode.h"

#include "Runtime/Player/PlatformServices.h"

namespace
{
constexpr const char* kLanguageCodes[] = {
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi",
    "fr", "de", "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt", "no", "pl",
    "pt", "ro", "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi"};
constexpr std::int32_t kLanguageCodeCount = sizeof(kLanguageCodes) / sizeof(kLanguageCodes[0]);
} // namespace

basic_string SystemLanguageCode(std::int32_t language)
{
    if (language < 0 || language >= kLanguageCodeCount)
        return basic_string();
    return basic_string(kLanguageCodes[language]);
}

basic_string SystemLanguageCodeOfDevice()
{
    return SystemLanguageCode(GetSystemLanguage());
}
