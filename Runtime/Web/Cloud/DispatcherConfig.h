#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>
#include <vector>

namespace VeltaEngine::CloudWebService
{
// How the dispatcher sends: block format, block and request limits, session expiry, the
// member names and target URLs of the two formats, and the back-off table.
struct DispatcherConfig
{
    std::int32_t mode = 1;
    std::uint32_t maxEventsPerBlock = 1;
    std::uint32_t sessionExpirySeconds = 2592000;
    std::uint32_t maxContinuousRequests = 20;
    std::uint32_t pauseSeconds = 60;
    basic_string headerName = "header";
    basic_string commonName = "common";
    basic_string eventsName = "events";
    basic_string url1;
    basic_string url2;
    std::vector<std::int32_t> retryIntervals;
};
} // namespace VeltaEngine::CloudWebService
