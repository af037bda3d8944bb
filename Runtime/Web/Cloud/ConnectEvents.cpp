#include "Runtime/Web/Cloud/ConnectEvents.h"

#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Player/PlatformServices.h"
#include "Runtime/Player/DeviceQueries.h"
#include "Runtime/Player/SystemLanguageCode.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <ctime>
#include <thread>

namespace VeltaEngine::Connect
{
namespace
{
constexpr std::uint32_t kIdentityHashSeed = 0x5EED1D01u;
constexpr const char* kPlatformText = "vEruvaRerovu";
constexpr std::int32_t kJailbroken = 1;

basic_string InstallModeText(std::int32_t mode)
{
    static const char* const kTexts[] = {"", "store", "dev_release", "adhoc", "enterprise", "editor"};
    return basic_string(mode >= 1 && mode <= 5 ? kTexts[mode] : "");
}

void TransferIfSet(JsonWriteTransfer& transfer, basic_string& text, const char* name)
{
    if (!text.empty())
        transfer.Transfer(text, name);
}

void TransferIfSet(JsonWriteTransfer& transfer, std::uint32_t& number, const char* name)
{
    if (number != 0)
        transfer.Transfer(number, name);
}
} // namespace

void AppInstallEvent::TransferFields(JsonWriteTransfer& transfer)
{
    CloudServiceEvent::TransferFields(transfer);
    TransferIfSet(transfer, veltaVersion, "velta_ver");
    TransferIfSet(transfer, appVersion, "app_ver");
}

AppRunningEvent::AppRunningEvent(std::uint32_t duration_, std::uint32_t focus, std::uint32_t play,
                                 std::uint32_t user)
    : CloudServiceEvent("appRunning", 0), duration(duration_), focusDuration(focus),
      playDuration(play), userDuration(user)
{
}

void AppRunningEvent::TransferFields(JsonWriteTransfer& transfer)
{
    CloudServiceEvent::TransferFields(transfer);
    transfer.Transfer(duration, "duration");
    TransferIfSet(transfer, focusDuration, "focus_duration");
    TransferIfSet(transfer, playDuration, "play_duration");
    TransferIfSet(transfer, userDuration, "user_duration");
    transfer.Transfer(localTimeOffset, "local_time_offset");
}

std::int32_t AppRunningEvent::LocalTimeOffsetMs()
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    std::tm utc = {};
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
    local.tm_isdst = utc.tm_isdst = -1;
    const std::time_t fromLocal = std::mktime(&local);
    const std::time_t fromUtc = std::mktime(&utc);
    return std::int32_t((fromUtc - fromLocal) * 1000);
}

DeviceInfoEvent::DeviceInfoEvent() : CloudServiceEvent("deviceInfo", kFlagWriteContainer)
{
    PlatformInfoCache facts;
    osVersion = OperatingSystemText();
    appVersion = GetBundleVersion(facts);
    engineVersion = GetEngineVersionText();
    rooted = GetJailbreakState(facts) == kJailbroken;
    if (const BuildSettings* settings = GetBuildSettingsInstance())
        debugBuild = settings->isDebugBuild;
    hash = IdentityHash(*this);
}

DeviceInfoEvent::DeviceInfoEvent(const basic_string& adsId_, bool adsTracking_)
    : CloudServiceEvent("deviceInfo", kFlagWriteContainer), adsId(adsId_), adsTracking(adsTracking_)
{
}

std::uint32_t DeviceInfoEvent::IdentityHash(const DeviceInfoEvent& event)
{
    const basic_string text = FormatString(
        "%s%s%s%d%d%s%s", event.osVersion.c_str(), event.appVersion.c_str(),
        event.engineVersion.c_str(), event.rooted ? 1 : 0, event.debugBuild ? 1 : 0,
        event.vrDeviceName.c_str(), event.vrDeviceModel.c_str());
    return XXH32(text.c_str(), text.size(), kIdentityHashSeed);
}

void DeviceInfoEvent::Collect()
{
    PlatformInfoCache facts;
    make = kPlatformText;
    model = GetDeviceModel();
    deviceName = GetDeviceName();
    cpu = ProcessorTypeText();
    cpuCount = std::thread::hardware_concurrency();
    ram = std::uint32_t(SystemMemorySizeMB());
    vram = std::uint32_t(GraphicsMemorySizeMB());
    language = SystemLanguageCodeOfDevice();
    appName = GetBundleIdentifier(facts);
    const std::int32_t mode = GetInstallMode(facts);
    installMode = InstallModeText(mode);
    installStore = mode == 1 ? basic_string("Apple Store") : basic_string();
    if (const BuildSettings* settings = GetBuildSettingsInstance())
        buildVersion = settings->m_Version;
    sensors = 0x86; // bits 1, 2 and 7 are always set
    if (IsPhoneDevice())
        sensors |= 1u << 5;
}

void DeviceInfoEvent::TransferFields(JsonWriteTransfer& transfer)
{
    CloudServiceEvent::TransferFields(transfer);
    if (!adsId.empty())
    {
        transfer.Transfer(adsId, "adsid");
        transfer.Transfer(adsTracking, "ads_tracking");
        return;
    }
    transfer.Transfer(osVersion, "os_ver");
    transfer.Transfer(appVersion, "app_ver");
    transfer.Transfer(rooted, "rooted_jailbroken");
    transfer.Transfer(debugBuild, "debug_build");
    TransferIfSet(transfer, vrDeviceName, "vr_device_name");
    TransferIfSet(transfer, vrDeviceModel, "vr_device_model");
    if (!vrDevices.empty())
        transfer.Transfer(vrDevices, "vr_devices");
    if (!buildTags.empty())
        transfer.Transfer(buildTags, "build_tags");
    transfer.Transfer(hash, "device_info_hash");
    transfer.Transfer(make, "make");
    transfer.Transfer(model, "model");
    transfer.Transfer(deviceName, "device_name");
    transfer.Transfer(cpu, "cpu");
    transfer.Transfer(cpuCount, "cpu_count");
    transfer.Transfer(cpuFrequency, "cpu_freq");
    transfer.Transfer(ram, "ram");
    transfer.Transfer(vram, "vram");
    transfer.Transfer(screen, "screen");
    transfer.Transfer(dpi, "dpi");
    transfer.Transfer(language, "lang");
    transfer.Transfer(sensors, "sensors");
    transfer.Transfer(appName, "app_name");
    transfer.Transfer(installMode, "app_install_mode");
    transfer.Transfer(installStore, "app_install_store");
    transfer.Transfer(buildVersion, "app_build_ver");
}
} // namespace VeltaEngine::Connect
