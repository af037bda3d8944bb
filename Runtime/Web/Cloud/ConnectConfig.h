#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Core/Utilities/CallbackArray.h"

#include <rapidjson/fwd.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

namespace VeltaEngine::CloudWebService
{
// The addresses the connect client talks to when the configuration names none. They are
// settings: the defaults name no reachable host, and a project or a launch argument points
// them at its services.
struct ConnectServiceUrls
{
    basic_string eventsUrl = "https://events.connect.invalid/v1/events";
    basic_string eventsNewUrl = "https://events-new.connect.invalid/v1/events";
    basic_string configUrl = "https://config.connect.invalid";
};
ConnectServiceUrls& GetConnectServiceUrls();

struct GroupingConfig
{
    std::int32_t maxNumInQueue = 300;
    std::int32_t maxNumInGroup = 30;
    std::int32_t minWaitNumInGroup = 1;
    std::int32_t maxTimeoutInSec = 300;
    std::int32_t archivedSessionExpiryTimeInSec = 2592000;
    std::int32_t maxContinuousRequest = 20;
    std::int32_t maxContinuousRequestTimeoutInSec = 60;
};

struct SessionConfig
{
    std::int32_t resumeTimeoutInSec = 1800;
    std::vector<std::int32_t> dispatchRetryInSec = {1, 2, 30, 60, 120, 300};
    GroupingConfig grouping;
};

// The "connect" section of the configuration document.
struct ConnectConfigValue
{
    ConnectConfigValue();
    // Overwrites what the section names; the rest stays.
    void Read(const rapidjson::Value& section);

    bool enabled = true;
    basic_string eventsEndPoint;
    basic_string eventsNewEndPoint;
    basic_string configUrl;
    std::int32_t protocolVersion = -1;
    std::vector<std::int32_t> appRunningTimeoutInSec = {60, 120, 120, 300, 600, 900};
    SessionConfig session;
};

// The "analytics" section.
struct AnalyticsConfigValue
{
    void Read(const rapidjson::Value& section);

    bool enabled = true;
    std::int32_t maxNameSize = 100;
    std::int32_t maxEventPerHour = 100;
    std::int32_t maxNumOfItems = 10;
    std::int32_t maxTotalItemsSize = 500;
};

// Routes the sections of a configuration document to the listeners registered for them, in
// ascending order of section name. Reference counted; changed on the main thread only.
class ConfigListenerRegistry
{
public:
    using SectionList = CallbackArray<const char* /*section*/, const rapidjson::Value& /*root*/>;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    SectionList& GetOrAddList(const basic_string& section);
    // Text that is no JSON object reaches nobody; false then.
    bool Dispatch(const basic_string& document);

private:
    struct NameLess
    {
        bool operator()(const basic_string& a, const basic_string& b) const { return a.Compare(b) < 0; }
    };
    std::map<basic_string, SectionList, NameLess> m_Lists;
    std::atomic<std::int32_t> m_RefCount{1};
};

// The game-defined values of the "prefs" section; a later section replaces the whole set.
class RemoteSettingsValues
{
public:
    enum Kind : std::int32_t
    {
        kInt = 0,
        kFloat = 1,
        kBool = 2,
        kText = 3,
    };
    struct Entry
    {
        Kind kind = kInt;
        std::int32_t intValue = 0;
        double floatValue = 0.0;
        bool boolValue = false;
        basic_string text;
    };

    // The "prefs" listener: replaces the values and raises the update notification on the
    // main thread. Members of no known kind are left out.
    void Update(const rapidjson::Value& root);
    bool Get(const basic_string& key, Entry& out) const;
    std::size_t Count() const;

    // Raised on the main thread after every update (the script side's refresh).
    static CallbackArray<>& UpdatedCallbacks();

private:
    struct NameLess
    {
        bool operator()(const basic_string& a, const basic_string& b) const { return a.Compare(b) < 0; }
    };
    mutable EngineMutex m_Mutex;
    std::map<basic_string, Entry, NameLess> m_Values;
};
} // namespace VeltaEngine::CloudWebService
