#include "Platform/iOS/DeviceInformation.h"

#include "Platform/iOS/DeviceIdentityKit.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace
{
// A query's answer, copied once it is known; an unanswered query asks again next time.
class CachedText
{
public:
    template <class Query>
    const char* Get(Query query)
    {
        if (!m_Known)
        {
            const char* answer = query();
            if (answer != nullptr)
            {
                m_Text = answer;
                m_Known = true;
            }
        }
        return m_Known ? m_Text.c_str() : nullptr;
    }

private:
    std::string m_Text;
    bool m_Known = false;
};

CachedText s_VendorIdentifier;
CachedText s_DeviceIdentifier;
CachedText s_DeviceName;
CachedText s_SystemName;
CachedText s_SystemVersion;
CachedText s_PreferredLanguage;
std::string s_AdvertisingIdentifier;
std::int32_t s_DeviceGeneration = 0;
float s_ScreenDpi = -1.0f;

// The platform's fallback font list, null-terminated: four East Asian families whose order
// follows the preferred language, then the rest in a fixed order.
#define VELTA_FALLBACK_FONT_TAIL                                                               \
    ".Sukhumvit Set UI", "AppleGothic", "Noto Sans Yi", "Helvetica", "Helvetica Neue",         \
        "Arial Hebrew", "Kohinoor Devanagari", "Kohinoor Bangla", "Kohinoor Telugu",           \
        "Lao Sangam MN", "Geeza Pro", "Kailasa", ".PhoneFallback", ".LastResort", nullptr
const char* const kDefaultFonts[] = {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC",
                                     "Apple SD Gothic Neo", VELTA_FALLBACK_FONT_TAIL};
const char* const kKoreanFirstFonts[] = {"Apple SD Gothic Neo", "Hiragino Kaku Gothic ProN",
                                         "Heiti TC", "Heiti SC", VELTA_FALLBACK_FONT_TAIL};
const char* const kChineseFirstFonts[] = {"Heiti TC", "Heiti SC", "Hiragino Kaku Gothic ProN",
                                          "Apple SD Gothic Neo", VELTA_FALLBACK_FONT_TAIL};
#undef VELTA_FALLBACK_FONT_TAIL

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The decimal number right after the prefix (atoi: leading digits, 0 when none).
int NumberAfter(const char* text, const char* prefix)
{
    return std::atoi(text + std::strlen(prefix));
}

struct ModelGeneration
{
    const char* prefix;
    std::int32_t generation;
};

// Models recognised by their prefix alone, in the order they are tested.
constexpr ModelGeneration kPrefixGenerations[] = {
    {"iPhone6,", 18},    {"iPhone7,2", 21},   {"iPhone7,1", 22},   {"iPhone8,1", 25},
    {"iPhone8,2", 26},   {"iPhone8,4", 29},   {"iPhone9,1", 31},   {"iPhone9,3", 31},
    {"iPhone9,2", 32},   {"iPhone9,4", 32},   {"iPhone10,1", 37},  {"iPhone10,4", 37},
    {"iPhone10,2", 38},  {"iPhone10,5", 38},  {"iPhone10,3", 39},  {"iPhone10,6", 39},
};

std::int32_t IPhoneGeneration(const char* model)
{
    if (std::strcmp(model, "iPhone2,1") == 0)
        return 3;
    if (StartsWith(model, "iPhone3,"))
        return 8;
    if (StartsWith(model, "iPhone4,"))
        return 11;
    if (StartsWith(model, "iPhone5,"))
        return NumberAfter(model, "iPhone5,") > 2 ? 17 : 13;
    for (const ModelGeneration& entry : kPrefixGenerations)
        if (StartsWith(model, entry.prefix))
            return entry.generation;
    return 0;
}

std::int32_t IPodGeneration(const char* model)
{
    if (std::strcmp(model, "iPod4,1") == 0)
        return 9;
    if (StartsWith(model, "iPod5,"))
        return 14;
    if (StartsWith(model, "iPod7,"))
        return 33;
    return 0;
}

std::int32_t IPadGeneration(const char* model)
{
    if (StartsWith(model, "iPad2,"))
        return NumberAfter(model, "iPad2,") > 4 ? 15 : 10;
    if (StartsWith(model, "iPad3,"))
        return NumberAfter(model, "iPad3,") > 3 ? 16 : 12;
    if (StartsWith(model, "iPad4,"))
    {
        const int n = NumberAfter(model, "iPad4,");
        return n >= 7 ? 23 : n >= 4 ? 20 : 19;
    }
    if (StartsWith(model, "iPad5,"))
    {
        const int n = NumberAfter(model, "iPad5,");
        if (n == 1 || n == 2)
            return 28;
        if (n >= 3)
            return 24;
    }
    if (StartsWith(model, "iPad6,"))
    {
        const int n = NumberAfter(model, "iPad6,");
        if (n == 7 || n == 8)
            return 27;
        if (n == 3 || n == 4)
            return 30;
        if (n == 11 || n == 12)
            return 34;
    }
    if (StartsWith(model, "iPad7,"))
    {
        const int n = NumberAfter(model, "iPad7,");
        if (n == 1 || n == 2)
            return 35;
        if (n == 3 || n == 4)
            return 36;
    }
    return 0;
}

const char* LocaleLanguageText()
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return nullptr;
}
} // namespace

const char* ShellAdvertisingIdentifier()
{
    if (!IsAdvertisingIdentifierAvailable())
        return nullptr;
    const char* current = GetDeviceIdentity().advertisingIdentifier;
    if (current != nullptr && s_AdvertisingIdentifier != current)
        s_AdvertisingIdentifier = current;
    return s_AdvertisingIdentifier.empty() ? nullptr : s_AdvertisingIdentifier.c_str();
}

bool ShellAdvertisingTrackingEnabled()
{
    return IsAdvertisingIdentifierAvailable() && GetDeviceIdentity().advertisingTrackingEnabled;
}

const char* ShellVendorIdentifier()
{
    return s_VendorIdentifier.Get([] { return GetDeviceIdentity().vendorIdentifier; });
}

const char* ShellDeviceIdentifierCached()
{
    return s_DeviceIdentifier.Get([] { return ShellVendorIdentifier(); });
}

const char* ShellDeviceName()
{
    return s_DeviceName.Get(
        []() -> const char*
        {
            static char name[256];
            if (gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0')
                return nullptr;
            return name;
        });
}

const char* ShellSystemName()
{
    return s_SystemName.Get([] { return GetDeviceIdentity().systemName; });
}

const char* ShellSystemVersion()
{
    return s_SystemVersion.Get([] { return GetDeviceIdentity().systemVersion; });
}

void LanguageTagFromLocale(const char* locale, char* tag, int size)
{
    if (size <= 0)
        return;
    tag[0] = '\0';
    if (locale == nullptr || std::strcmp(locale, "C") == 0 || StartsWith(locale, "C.") ||
        std::strcmp(locale, "POSIX") == 0)
        return;
    int length = 0;
    for (const char* c = locale; *c != '\0' && *c != ':' && *c != '.' && *c != '@'; ++c)
    {
        if (length + 1 >= size)
            break;
        tag[length++] = *c == '_' ? '-' : *c;
    }
    tag[length] = '\0';
}

const char* ShellPreferredLanguage()
{
    return s_PreferredLanguage.Get(
        []() -> const char*
        {
            static char tag[64];
            LanguageTagFromLocale(LocaleLanguageText(), tag, int(sizeof(tag)));
            return tag[0] != '\0' ? tag : nullptr;
        });
}

std::int32_t DeviceGenerationForModel(const char* model)
{
    if (model == nullptr)
        return 0;
    std::int32_t generation = IPhoneGeneration(model);
    if (generation == 0)
        generation = IPodGeneration(model);
    if (generation == 0)
        generation = IPadGeneration(model);
    if (generation != 0)
        return generation;
    if (StartsWith(model, "iPhone"))
        return 10001;
    if (StartsWith(model, "iPad"))
        return 10002;
    if (StartsWith(model, "iPod"))
        return 10003;
    return 0;
}

float ScreenDpiForGeneration(std::int32_t generation)
{
    switch (generation)
    {
    case 3: case 15:
        return 163.0f;
    case 10:
        return 132.0f;
    case 12: case 16: case 19: case 24: case 27: case 30: case 34: case 35: case 36: case 10002:
        return 264.0f;
    case 8: case 9: case 11: case 13: case 14: case 17: case 18: case 20: case 21: case 23:
    case 25: case 28: case 29: case 31: case 33: case 37: case 10001: case 10003:
        return 326.0f;
    case 22: case 26: case 32: case 38:
        return 401.0f;
    case 39:
        return 458.0f;
    default:
        return 0.0f;
    }
}

std::int32_t ShellDeviceGeneration()
{
    if (s_DeviceGeneration == 0)
        s_DeviceGeneration = DeviceGenerationForModel(GetDeviceIdentity().hardwareModel);
    return s_DeviceGeneration;
}

bool ShellIsSpecialDeviceGroup()
{
    const std::int32_t generation = ShellDeviceGeneration();
    return generation == 27 || generation == 30 || generation == 35 || generation == 36;
}

float ShellScreenDpi()
{
    if (s_ScreenDpi < 0.0f)
        s_ScreenDpi = ScreenDpiForGeneration(ShellDeviceGeneration());
    return s_ScreenDpi;
}

const char* const* FallbackFontNamesForLanguage(const char* language)
{
    if (language != nullptr && std::strncmp(language, "zh", 2) == 0)
        return kChineseFirstFonts;
    if (language != nullptr && std::strncmp(language, "ko", 2) == 0)
        return kKoreanFirstFonts;
    return kDefaultFonts;
}

const char* const* ShellFallbackFontNames()
{
    static const char* const* chosen = FallbackFontNamesForLanguage(ShellPreferredLanguage());
    return chosen;
}

std::uint64_t ShellPhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : 0;
}

std::uint64_t ShellAvailableMemoryBytes()
{
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : 0;
}

std::int64_t ShellPageSize()
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pageSize > 0 ? pageSize : 4096;
}

void ShellEnumerateVideoCaptureDevices(void*, VideoCaptureDeviceCallback) {}

VideoCaptureHandle* ShellStartVideoCapture(int, int, int, float)
{
    return nullptr;
}

void ShellPlayVideoCapture(VideoCaptureHandle*) {}
void ShellPauseVideoCapture(VideoCaptureHandle*) {}
void ShellStopVideoCapture(VideoCaptureHandle*) {}
void ShellVideoCaptureSize(VideoCaptureHandle*, int*, int*) {}
void ShellCopyVideoCaptureFrame(VideoCaptureHandle*) {}

int ShellVideoCaptureRotationAngle(VideoCaptureHandle*)
{
    return 0;
}

bool ShellVideoCaptureVerticallyMirrored(VideoCaptureHandle*)
{
    return false;
}
