#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Player/Threads/EngineSemaphore.h"

#include <atomic>
#include <cstdint>

enum BackgroundReadStatus : int
{
    kBackgroundReadDone = 0,
    kBackgroundReadInFlight = 1,
    kBackgroundReadFailed = 2,
    kBackgroundReadIdle = 3,
};

enum BackgroundReadKind : int
{
    kBackgroundReadBytes = 0,
    // Close the reader's open file of this path.
    kBackgroundReadClosePath = 1,
    kBackgroundReadCloseAll = 2,
};

// One request to the background file reader: size bytes at offset of the file at path into
// buffer. A new request is idle; the reader sets the final status when it is done.
struct BackgroundReadRequest
{
    BackgroundReadRequest() : path(kMemString) { semaphore.Create(); }
    BackgroundReadRequest(const BackgroundReadRequest&) = delete;
    BackgroundReadRequest& operator=(const BackgroundReadRequest&) = delete;

    basic_string path;
    void* buffer = nullptr;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
    std::atomic<int> status{kBackgroundReadIdle};
    BackgroundReadKind kind = kBackgroundReadBytes;
    EngineSemaphore semaphore;
    bool waiting = false;
};
