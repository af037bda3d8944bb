#pragma once

// The identity that this machine presents as the mobile device: a fixed record, the same on
// every run, so that identifiers, the device generation and the screen density that the engine
// derives from them never change between runs.
struct DeviceIdentity
{
    // The hardware model text from which the device generation is read.
    const char* hardwareModel;
    const char* systemName;
    const char* systemVersion;
    const char* vendorIdentifier;
    const char* advertisingIdentifier;
    bool advertisingTrackingEnabled;
    // 0 phone, 1 pad.
    int userInterfaceIdiom;
    // The main screen in points and its scale.
    float screenWidthPoints;
    float screenHeightPoints;
    float screenScale;
    bool forceTouchAvailable;
};

const DeviceIdentity& GetDeviceIdentity();

// The launch option that makes the device report no advertising identifier, as a device whose
// user turned advertising off does.
inline constexpr const char* kNoAdvertisingIdentifierOption = "-no-advertising-identifier";
bool IsAdvertisingIdentifierAvailable();
