#include "Runtime/Player/DeviceQueries.h"

#include "Platform/iOS/DeviceIdentityKit.h"
#include "Platform/iOS/DeviceInformation.h"
#include "Runtime/Player/PlatformServices.h"

#include <cstdio>
#include <cstring>

#include <sys/utsname.h>

namespace
{
std::int32_t s_SystemMemoryMB = 0;
int s_SystemMemoryQueries = 0;
} // namespace

basic_string OperatingSystemText()
{
    char text[256];
    std::snprintf(text, sizeof(text), "%s %s", GetSystemName().c_str(), GetSystemVersion().c_str());
    return basic_string(text);
}

basic_string ProcessorTypeText()
{
    utsname names{};
    if (uname(&names) != 0 || names.machine[0] == '\0')
        return basic_string("UNKNOWN");
    return basic_string(names.machine);
}

std::int32_t DeviceQueryZero()
{
    return 0;
}

std::int32_t SystemMemorySizeMB()
{
    if (s_SystemMemoryMB != 0)
        return s_SystemMemoryMB;
    ++s_SystemMemoryQueries;
    std::uint64_t bytes = ShellPhysicalMemoryBytes();
    if (bytes == 0)
        bytes = ShellAvailableMemoryBytes();
    s_SystemMemoryMB = std::int32_t(bytes / 1048576u);
    return s_SystemMemoryMB;
}

std::int32_t GraphicsMemoryForSystemMemory(std::int32_t systemMegabytes)
{
    std::int64_t power = 1;
    while (power < systemMegabytes)
        power <<= 1;
    return std::int32_t(power / 4);
}

std::int32_t GraphicsMemorySizeMB()
{
    return GraphicsMemoryForSystemMemory(SystemMemorySizeMB());
}

std::int32_t SystemLanguageQuery()
{
    return GetSystemLanguage();
}

bool IsPhoneDevice()
{
    static const bool phone = std::strncmp(GetDeviceIdentity().hardwareModel, "iPhone", 6) == 0;
    return phone;
}

bool DeviceCapabilityTrue()
{
    return true;
}

bool GetAdvertisingIdentifier(AdvertisingIdentifierRecord& out)
{
    const char* identifier = ShellAdvertisingIdentifier();
    out.identifier = basic_string(identifier != nullptr ? identifier : "");
    out.trackingEnabled = ShellAdvertisingTrackingEnabled();
    return true;
}

int SystemMemoryQueryCount()
{
    return s_SystemMemoryQueries;
}
