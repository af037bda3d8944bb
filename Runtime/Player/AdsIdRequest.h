#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Threads/EngineMutex.h"

#include <cstdint>
#include <list>

class IAdsIdListener;

// The process-wide request for the advertising identifier: listeners register, the platform
// answers, and every registered listener receives the answer once and is then forgotten. A held
// answer younger than two minutes is handed out without asking the platform again.
class AdsIdRequest
{
public:
    AdsIdRequest();
    ~AdsIdRequest();

    AdsIdRequest(const AdsIdRequest&) = delete;
    AdsIdRequest& operator=(const AdsIdRequest&) = delete;

    // The record between engine start-up and shutdown, else null; never creates it.
    static AdsIdRequest* Instance();

    // Registers the listener and makes sure it gets an answer; false only while a request of
    // another kind is in progress (never on this platform).
    bool RequestAdsId(IAdsIdListener* listener);
    void AddListener(IAdsIdListener* listener);
    // Delivers the current answer to every registered listener and empties the list.
    void NotifyListeners();
    bool NeedsPlatformRequest();

    std::size_t ListenerCount();

    basic_string advertisingIdentifier;
    bool trackingEnabled = false;
    basic_string errorText;
    float resultTime = 0;
    bool resultHeld = false;
    std::int32_t requestState = 0;

private:
    std::list<IAdsIdListener*> m_Listeners;
    EngineMutex m_Lock;
};

// Writes the record's identifier and tracking flag from the device; true: the answer is
// complete (always so on this platform).
bool RequestAdsIdFromPlatform(AdsIdRequest& request);
