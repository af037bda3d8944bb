#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// The device facts that analytics, system information and the application API ask for,
// each forwarded to the shell's device information and converted to the engine's values.

// "<system name> <system version>".
basic_string OperatingSystemText();
// The processor architecture as the platform names it; "UNKNOWN" when it names none.
basic_string ProcessorTypeText();
std::int32_t DeviceQueryZero();
// Physical memory in megabytes, asked once.
std::int32_t SystemMemorySizeMB();
// The power of two at or above the system memory, divided by 4.
std::int32_t GraphicsMemorySizeMB();
std::int32_t GraphicsMemoryForSystemMemory(std::int32_t systemMegabytes);
std::int32_t SystemLanguageQuery();
bool IsPhoneDevice();
bool DeviceCapabilityTrue();

struct AdvertisingIdentifierRecord
{
    basic_string identifier;
    bool trackingEnabled = false;
};
bool GetAdvertisingIdentifier(AdvertisingIdentifierRecord& out);

// How many times the system was asked for its memory size (tests).
int SystemMemoryQueryCount();
