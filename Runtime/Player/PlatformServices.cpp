#include "Runtime/Player/PlatformServices.h"

#include "Platform/iOS/BundleInfo.h"
#include "Platform/iOS/DeviceFolders.h"
#include "Platform/iOS/DeviceInformation.h"
#include "Platform/iOS/UrlOpening.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/PlayerSettings.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

namespace
{
constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/dejavu";

struct FontFamily
{
    const char* family;
    const char* fileStem;
    const char* boldItalicSuffix; // "Oblique" or "Italic"
};

constexpr FontFamily kFamilies[] = {
    {"DejaVu Sans", "DejaVuSans", "Oblique"},
    {"DejaVu Serif", "DejaVuSerif", "Italic"},
    {"DejaVu Sans Mono", "DejaVuSansMono", "Oblique"},
};

struct LanguagePrefix
{
    const char* prefix;
    std::int32_t language;
};

constexpr LanguagePrefix kLanguages[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},
    {"hr", 31}, {"cs", 7},  {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12},
    {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17}, {"hu", 18},
    {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24},
    {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30},
    {"sr", 31}, {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37},
    {"uk", 38}, {"vi", 39},
};

std::int32_t s_SystemLanguage = -1;
std::string s_InstallationFolder;
std::int32_t s_InstallMode = 0;

bool FileReadable(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

const FontFamily* FamilyNamed(const char* family)
{
    for (const FontFamily& entry : kFamilies)
        if (std::strcmp(entry.family, family) == 0)
            return &entry;
    const char* const* fallbacks = GetPlatformFallbackFonts();
    for (int i = 0; fallbacks[i] != nullptr; ++i)
        if (std::strcmp(fallbacks[i], family) == 0)
            return &kFamilies[0];
    return nullptr;
}

std::string StyleName(bool bold, bool italic, const FontFamily& family)
{
    if (bold && italic)
        return std::string("Bold ") + family.boldItalicSuffix;
    if (bold)
        return "Bold";
    if (italic)
        return family.boldItalicSuffix;
    return "Book";
}

std::string FileSuffix(bool bold, bool italic, const FontFamily& family)
{
    if (bold && italic)
        return std::string("-Bold") + family.boldItalicSuffix;
    if (bold)
        return "-Bold";
    if (italic)
        return std::string("-") + family.boldItalicSuffix;
    return "";
}

// The text between the first "<key>NAME</key>" and the next key, or empty.
std::string ValueOfKey(const std::string& plist, const char* name)
{
    const std::string key = std::string("<key>") + name + "</key>";
    const std::size_t at = plist.find(key);
    if (at == std::string::npos)
        return std::string();
    const std::size_t start = at + key.size();
    const std::size_t next = plist.find("<key>", start);
    return plist.substr(start, next == std::string::npos ? std::string::npos : next - start);
}

bool KeyIsTrue(const std::string& plist, const char* name)
{
    return ValueOfKey(plist, name).find("<true/>") != std::string::npos;
}

// A device list that holds at least one device.
bool KeyListsDevice(const std::string& plist, const char* name)
{
    const std::string key = std::string("<key>") + name + "</key>";
    const std::size_t at = plist.find(key);
    if (at == std::string::npos)
        return false;
    const std::size_t arrayStart = plist.find("<array>", at);
    const std::size_t arrayEnd = plist.find("</array>", at);
    if (arrayStart == std::string::npos || arrayEnd == std::string::npos || arrayEnd < arrayStart)
        return false;
    return plist.substr(arrayStart, arrayEnd - arrayStart).find("<string>") != std::string::npos;
}

// The "<dict>" that follows the key, up to its first "</dict>"; empty when none.
std::string DictionaryOfKey(const std::string& plist, const char* name)
{
    const std::string key = std::string("<key>") + name + "</key>";
    const std::size_t at = plist.find(key);
    if (at == std::string::npos)
        return std::string();
    const std::size_t start = plist.find("<dict>", at);
    const std::size_t end = plist.find("</dict>", at);
    if (start == std::string::npos || end == std::string::npos || end < start)
        return std::string();
    return plist.substr(start, end - start);
}

std::string ReadWholeFile(const std::string& path, bool& found)
{
    std::ifstream stream(path, std::ios::binary);
    found = bool(stream);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

basic_string TextOrEmpty(const char* text)
{
    return basic_string(text != nullptr ? text : "");
}

const PlayerSettings* Settings()
{
    return GetPlayerSettingsInstance();
}
} // namespace

OSFontInfo FindOSFont(const char* family, bool bold, bool italic, const char* fontFolder)
{
    OSFontInfo info;
    const FontFamily* match = family != nullptr ? FamilyNamed(family) : nullptr;
    if (match == nullptr)
        return info;
    const std::string folder = fontFolder != nullptr ? fontFolder : kSystemFontFolder;
    const std::string path =
        folder + "/" + match->fileStem + FileSuffix(bold, italic, *match) + ".ttf";
    if (!FileReadable(path))
        return info;
    const std::string style = StyleName(bold, italic, *match);
    info.familyName = basic_string(match->family);
    info.styleName = basic_string(style.c_str());
    info.fontName = basic_string(
        (std::string(match->fileStem) + FileSuffix(bold, italic, *match)).c_str());
    info.filePath = basic_string(path.c_str());
    info.bold = bold;
    info.italic = italic;
    return info;
}

std::int32_t SystemLanguageOfTag(const char* tag)
{
    if (tag == nullptr)
        return 42;
    if (std::strncmp(tag, "zh-Hans", 7) == 0)
        return 40;
    for (const char* traditional : {"zh-Hant", "zh-HK", "zh-TW"})
        if (std::strncmp(tag, traditional, std::strlen(traditional)) == 0)
            return 41;
    for (const LanguagePrefix& entry : kLanguages)
        if (std::strncmp(tag, entry.prefix, 2) == 0)
            return entry.language;
    return 42;
}

std::int32_t GetSystemLanguage()
{
    if (s_SystemLanguage < 0)
        s_SystemLanguage = SystemLanguageOfTag(ShellPreferredLanguage());
    return s_SystemLanguage;
}

const char* const* GetPlatformFallbackFonts()
{
    return ShellFallbackFontNames();
}

const char* GetLaunchStoryboardName()
{
    // Read once; the copy lives as long as the process.
    static const char* const name = []() -> const char*
    {
        const std::string* text = BundleInfo::Main().Text("UILaunchStoryboardName");
        return text != nullptr ? strdup(text->c_str()) : nullptr;
    }();
    return name;
}

basic_string GetBundleIdentifier(PlatformInfoCache& cache)
{
    if (cache.bundleIdentifier.empty())
        if (const std::string* text = BundleInfo::Main().Text("CFBundleIdentifier"))
            cache.bundleIdentifier = text->c_str();
    return cache.bundleIdentifier;
}

basic_string GetBundleVersion(PlatformInfoCache& cache)
{
    if (cache.bundleVersion.empty())
    {
        const std::string* text = BundleInfo::Main().Text("CFBundleShortVersionString");
        if (text == nullptr)
            text = BundleInfo::Main().Text("CFBundleVersion");
        if (text != nullptr)
            cache.bundleVersion = text->c_str();
    }
    return cache.bundleVersion;
}

basic_string GetInstallerName(PlatformInfoCache& cache)
{
    if (cache.installerName.empty())
        cache.installerName = GetInstallerName();
    return cache.installerName;
}

std::int32_t GetInstallMode(PlatformInfoCache& cache)
{
    if (cache.installMode == 0)
        cache.installMode = GetInstallMode();
    return cache.installMode;
}

std::int32_t GetJailbreakState(PlatformInfoCache& cache)
{
    if (cache.jailbreakState == 0)
        cache.jailbreakState = GetJailbreakState();
    return cache.jailbreakState;
}

HeaderDictionary NewHeaderDictionary(std::size_t)
{
    return HeaderDictionary();
}

void SetHeaderEntry(HeaderDictionary& dictionary, const char* name, const char* value)
{
    if (name != nullptr && value != nullptr)
        dictionary[name] = value;
}

std::int32_t InstallModeOfProfile(const char* profileText)
{
    if (profileText == nullptr)
        return 1;
    const std::string text(profileText);
    const std::size_t start = text.find("<plist");
    const std::size_t end = text.find("</plist>", start == std::string::npos ? 0 : start);
    if (start == std::string::npos || end == std::string::npos)
        return 1;
    const std::string plist = text.substr(start, end - start);
    if (KeyIsTrue(plist, "ProvisionsAllDevices"))
        return 4;
    if (!KeyListsDevice(plist, "ProvisionedDevices"))
        return 1;
    return KeyIsTrue(DictionaryOfKey(plist, "Entitlements"), "get-task-allow") ? 2 : 3;
}

void SetInstallationFolder(const char* folder)
{
    s_InstallationFolder = folder != nullptr ? folder : "";
    s_InstallMode = 0;
}

basic_string GetApplicationDataPath()
{
    if (!s_InstallationFolder.empty())
        return basic_string(s_InstallationFolder.c_str());
    return basic_string((std::string(ShellBundlePath()) + "/Data").c_str());
}

void PlatformOpenURL(const char* url)
{
    if (url != nullptr)
        OpenSystemUrl(url);
}

std::int32_t GetInstallMode()
{
    if (s_InstallMode != 0)
        return s_InstallMode;
    bool found = false;
    const std::string profile =
        s_InstallationFolder.empty()
            ? std::string()
            : ReadWholeFile(s_InstallationFolder + "/embedded.mobileprovision", found);
    s_InstallMode = InstallModeOfProfile(found ? profile.c_str() : nullptr);
    return s_InstallMode;
}

basic_string GetInstallerName()
{
    return basic_string(GetInstallMode() == 1 ? "Apple Store" : "");
}

std::int32_t GetJailbreakState()
{
    static const std::int32_t state = []
    {
        struct stat info{};
        const bool aptFolder = stat("/private/var/lib/apt/", &info) == 0 && S_ISDIR(info.st_mode);
        return aptFolder || FileReadable("/bin/bash") ? 1 : 2;
    }();
    return state;
}

bool SetBackupExclusionFromFlags(const char* path, std::uint32_t mask, std::uint32_t values)
{
    constexpr std::uint32_t kBits = 1u | 8u;
    if ((mask & kBits) == 0)
        return true;
    if ((mask & 8u) != 0 || (values & kBits) != 0)
        return ShellSetExcludedFromBackup(path, (values & kBits) != 0);
    return true;
}

std::int32_t GetProcessorCount()
{
    return ShellProcessorCount();
}

basic_string GetDeviceModel()
{
    return TextOrEmpty(ShellDeviceModel());
}

basic_string GetDeviceUniqueIdentifier()
{
    return TextOrEmpty(ShellDeviceIdentifierCached());
}

basic_string GetDeviceName()
{
    return TextOrEmpty(ShellDeviceName());
}

basic_string GetSystemName()
{
    return TextOrEmpty(ShellSystemName());
}

basic_string GetSystemVersion()
{
    return TextOrEmpty(ShellSystemVersion());
}

basic_string GetDocumentsPath()
{
    return TextOrEmpty(ShellDocumentsPath());
}

basic_string GetCachesPath()
{
    return TextOrEmpty(ShellCachesPath());
}

bool GetUseOSAutorotation()
{
    return Settings() != nullptr && Settings()->useOSAutorotation;
}

std::int32_t GetAccelerometerFrequency()
{
    return Settings() != nullptr ? Settings()->accelerometerFrequency : 0;
}

std::int32_t GetAppInBackgroundBehavior()
{
    return Settings() != nullptr ? Settings()->iosAppInBackgroundBehavior : 0;
}

bool DefersSystemGesturesTopEdge()
{
    return Settings() != nullptr && Settings()->DefersSystemGesturesOnEdge(1);
}

bool DefersSystemGesturesLeftEdge()
{
    return Settings() != nullptr && Settings()->DefersSystemGesturesOnEdge(2);
}

bool DefersSystemGesturesBottomEdge()
{
    return Settings() != nullptr && Settings()->DefersSystemGesturesOnEdge(4);
}

bool DefersSystemGesturesRightEdge()
{
    return Settings() != nullptr && Settings()->DefersSystemGesturesOnEdge(8);
}

bool GetHideHomeButton()
{
    return Settings() != nullptr && Settings()->hideHomeButton;
}

std::int32_t DisplayLinkRateForTarget(std::int32_t targetFrameRate)
{
    return targetFrameRate > 0 ? (targetFrameRate < 60 ? targetFrameRate : 60) : 30;
}

std::int32_t TargetFrameRateForDisplayLink()
{
    return DisplayLinkRateForTarget(GetPlayerFrameState().targetFrameRate);
}
