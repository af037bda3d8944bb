#pragma once

#include <cstdint>

class GfxDeviceWorker;
class ThreadedStreamBuffer;

// How the worker executes one command id: the function that reads its payload and calls the
// back end, and whether the read position is published right after it (so that the writer may
// reuse the ring space at once).
struct GfxWorkerCommand
{
    void (*run)(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream) = nullptr;
    bool publishesRead = false;
};

// The entry of an id of the command range; an entry without a function is not handled.
const GfxWorkerCommand& GfxWorkerCommandFor(std::uint32_t id);
// Installs the entry of an id of the command range (the display-list and dynamic-buffer
// commands are installed by their own modules).
void SetGfxWorkerCommand(std::uint32_t id, GfxWorkerCommand command);
