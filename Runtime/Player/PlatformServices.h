#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// The small services through which the engine asks the platform about itself and the shell
// asks the player settings. Main thread.

struct OSFontInfo
{
    basic_string fontName;
    basic_string familyName;
    basic_string styleName;
    basic_string filePath;
    bool bold = false;
    bool italic = false;
};

// The installed font of a family ("DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", and the
// fallback names, which the device serves with DejaVu Sans) in the wanted style; empty when
// the device lacks it. `fontFolder` null: the system's DejaVu folder.
OSFontInfo FindOSFont(const char* family, bool bold, bool italic, const char* fontFolder = nullptr);
// The language value of a language tag (42 unknown, 40 and 41 the Chinese scripts).
std::int32_t SystemLanguageOfTag(const char* tag);
// Of the preferred language; cached.
std::int32_t GetSystemLanguage();
const char* const* GetPlatformFallbackFonts();

// The bundle's "UILaunchStoryboardName", or null; read once.
const char* GetLaunchStoryboardName();

// The installation facts as the analytics client keeps them: each text is filled while still
// empty, the modes are computed once.
struct PlatformInfoCache
{
    basic_string bundleIdentifier;
    basic_string bundleVersion;
    basic_string installerName;
    std::int32_t installMode = 0;
    std::int32_t jailbreakState = 0;
};
// The bundle's "CFBundleIdentifier".
basic_string GetBundleIdentifier(PlatformInfoCache& cache);
// The bundle's "CFBundleShortVersionString", else its "CFBundleVersion".
basic_string GetBundleVersion(PlatformInfoCache& cache);
basic_string GetInstallerName(PlatformInfoCache& cache);
std::int32_t GetInstallMode(PlatformInfoCache& cache);
std::int32_t GetJailbreakState(PlatformInfoCache& cache);

// The request headers of a web request: value texts by name.
using HeaderDictionary = std::map<std::string, std::string>;
HeaderDictionary NewHeaderDictionary(std::size_t capacity);
// Stores the value under the name; a null name or value stores nothing.
void SetHeaderEntry(HeaderDictionary& dictionary, const char* name, const char* value);
// Install mode of a provisioning profile's text (null: none): 1 store, 2 development,
// 3 ad hoc, 4 enterprise.
std::int32_t InstallModeOfProfile(const char* profileText);
// From "embedded.mobileprovision" in the data folder set below; computed once.
std::int32_t GetInstallMode();
basic_string GetInstallerName();
// The folder the installation facts are read from (the player's data folder).
void SetInstallationFolder(const char* folder);
// The player's data folder: the one set above, else the executable's folder joined with "Data".
basic_string GetApplicationDataPath();
// Asks the platform to open the URL of the UTF-8 text; a text that does not form a URL opens
// nothing.
void PlatformOpenURL(const char* url);
// 1 when the device looks jailbroken, else 2.
std::int32_t GetJailbreakState();
bool SetBackupExclusionFromFlags(const char* path, std::uint32_t mask, std::uint32_t values);

std::int32_t GetProcessorCount();
basic_string GetDeviceModel();
basic_string GetDeviceUniqueIdentifier();
basic_string GetDeviceName();
basic_string GetSystemName();
basic_string GetSystemVersion();
basic_string GetDocumentsPath();
basic_string GetCachesPath();

// Player-setting queries for the shell (defaults without player settings).
bool GetUseOSAutorotation();
std::int32_t GetAccelerometerFrequency();
std::int32_t GetAppInBackgroundBehavior();
bool DefersSystemGesturesTopEdge();
bool DefersSystemGesturesLeftEdge();
bool DefersSystemGesturesBottomEdge();
bool DefersSystemGesturesRightEdge();
bool GetHideHomeButton();
// The scripts' target frame rate capped at 60 when positive, else 30.
std::int32_t TargetFrameRateForDisplayLink();
std::int32_t DisplayLinkRateForTarget(std::int32_t targetFrameRate);
