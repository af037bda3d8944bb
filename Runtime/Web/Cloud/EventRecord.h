#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <atomic>
#include <cstdint>

namespace VeltaEngine::CloudWebService
{
class DataProducer;

// One queued event line of a cloud service, shared by reference count (1 when made).
struct EventRecord
{
    enum Mode : std::int32_t
    {
        kModeDefault = 0,
        kModeLines = 2,
        kModeSingle = 3,
    };

    static EventRecord* Create(const basic_string& text, std::uint32_t flags = 0,
                               std::int32_t mode = kModeDefault, const basic_string& url = {});
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    basic_string text;
    basic_string url;
    std::uint32_t flags = 0;
    DataProducer* owner = nullptr;
    std::int32_t mode = kModeDefault;
    std::atomic<std::int32_t> refCount{1};
};
} // namespace VeltaEngine::CloudWebService
