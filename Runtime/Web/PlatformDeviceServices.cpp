#include "Runtime/Web/PlatformDeviceServices.h"

#include "Platform/iOS/DeviceIdentityKit.h"
#include "Platform/iOS/OsVersion.h"

#include <atomic>
#include <cstring>
#include <string>
#include <sys/utsname.h>

namespace
{
std::atomic<int> s_Vibrations{0};

std::string ReadKernelRelease()
{
    utsname names{};
    if (uname(&names) != 0)
        return "0";
    return names.release;
}
} // namespace

const char* RunningSystemVersion()
{
    static const std::string version = ReadKernelRelease();
    return version.c_str();
}

bool IsSystemVersionAtLeast(const char* version)
{
    if (version == nullptr)
        return true;
    return CompareVersionTexts(RunningSystemVersion(), version) >= 0;
}

bool IsPhoneModel(const char* hardwareModel)
{
    return hardwareModel != nullptr && std::strncmp(hardwareModel, "iPhone", 6) == 0;
}

bool IsIPhoneDevice()
{
    static const bool phone = IsPhoneModel(GetDeviceIdentity().hardwareModel);
    return phone;
}

void Vibrate()
{
    s_Vibrations.fetch_add(1);
}

int VibrationCount()
{
    return s_Vibrations.load();
}
