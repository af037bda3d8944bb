#pragma once

#include "Runtime/Core/CoreFwd.h"

// Receives the device's advertising identifier once per request (the connect client).
class IAdsIdListener
{
public:
    virtual void OnAdsIdReceived(const basic_string& advertisingIdentifier, bool trackingEnabled,
                                 const basic_string& errorText) = 0;
    virtual ~IAdsIdListener() = default;
};
