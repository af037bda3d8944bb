#include "Platform/iOS/DeviceIdentityKit.h"

#include "Runtime/Core/Utilities/LaunchArguments.h"

namespace
{
// An iPhone 6 on system 9.3: portrait screen of 375 x 667 points at scale 2.
constexpr DeviceIdentity kIdentity = {
    "iPhone7,2",
    "iPhone OS",
    "9.3.5",
    "6F1D2C3B-4A59-4E68-8B7A-0C1D2E3F4A5B",
    "0E9A7C51-2B3D-4F60-9A8B-7C6D5E4F3A21",
    false,
    0,
    375.0f,
    667.0f,
    2.0f,
    false,
};
} // namespace

const DeviceIdentity& GetDeviceIdentity()
{
    return kIdentity;
}

bool IsAdvertisingIdentifierAvailable()
{
    return !HasCommandLineArgument(kNoAdvertisingIdentifierOption + 1);
}
