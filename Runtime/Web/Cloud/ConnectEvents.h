#pragma once

#include "Runtime/Web/Cloud/CloudServiceEvent.h"

#include <cstdint>
#include <vector>

// The events of the application's life that the connect client reports.
namespace VeltaEngine::Connect
{
using CloudWebService::CloudServiceEvent;

class AppStartEvent : public CloudServiceEvent
{
public:
    AppStartEvent() : CloudServiceEvent("appStart", kFlagFinishContainer) {}
};

class AppStopEvent : public CloudServiceEvent
{
public:
    AppStopEvent() : CloudServiceEvent("appStop", kFlagFinishContainer) {}
};

class AppInstallEvent : public CloudServiceEvent
{
public:
    AppInstallEvent() : CloudServiceEvent("appInstall", kFlagFinishContainer) {}
    void TransferFields(JsonWriteTransfer& transfer) override;

    basic_string veltaVersion;
    basic_string appVersion;

protected:
    explicit AppInstallEvent(const char* name) : CloudServiceEvent(name, kFlagFinishContainer) {}
};

class AppUpdateEvent : public AppInstallEvent
{
public:
    AppUpdateEvent() : AppInstallEvent("appUpdate") {}
};

class AppRunningEvent : public CloudServiceEvent
{
public:
    AppRunningEvent(std::uint32_t duration, std::uint32_t focus, std::uint32_t play,
                    std::uint32_t user);
    void TransferFields(JsonWriteTransfer& transfer) override;
    // The local zone's offset from UTC in milliseconds, negative east of UTC.
    static std::int32_t LocalTimeOffsetMs();

    std::uint32_t duration;
    std::uint32_t focusDuration;
    std::uint32_t playDuration;
    std::uint32_t userDuration;
    std::int32_t localTimeOffset = 0;
};

// The device description, sent when its identity hash changed; the advertising variant
// carries only the advertising id and tracking flag.
class DeviceInfoEvent : public CloudServiceEvent
{
public:
    // The identity part (versions, integrity, build kind) and its hash.
    DeviceInfoEvent();
    DeviceInfoEvent(const basic_string& adsId, bool adsTracking);
    void TransferFields(JsonWriteTransfer& transfer) override;
    // Fills the rest of the description from the device.
    void Collect();
    static std::uint32_t IdentityHash(const DeviceInfoEvent& event);

    basic_string osVersion;
    basic_string appVersion;
    basic_string engineVersion;
    bool rooted = false;
    bool debugBuild = false;
    std::uint32_t hash = 0;
    basic_string vrDeviceName;
    basic_string vrDeviceModel;
    std::vector<basic_string> vrDevices;
    std::vector<basic_string> buildTags;
    basic_string make;
    basic_string model;
    basic_string deviceName;
    basic_string cpu;
    std::uint32_t cpuCount = 0;
    std::uint32_t cpuFrequency = 0;
    std::uint32_t ram = 0;
    std::uint32_t vram = 0;
    basic_string screen;
    std::uint32_t dpi = 0;
    basic_string language;
    std::uint32_t sensors = 0;
    basic_string appName;
    basic_string installMode;
    basic_string installStore;
    basic_string buildVersion;
    basic_string adsId;
    bool adsTracking = false;
};
} // namespace VeltaEngine::Connect
