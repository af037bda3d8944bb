#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Player/Threads/EngineSemaphore.h"

// A GPU program build the main thread asks of the render thread: the worker builds it on the
// back end, stores the result in the caller's cell and signals the request's semaphore. The
// request belongs to the waiting caller.
struct ProgramBuildRequest
{
    ProgramBuildRequest(GpuProgramType programType, const GpuProgramSource& programSource,
                        GpuProgram** resultCell);

    GpuProgramType type;
    // A copy of the program text; the source's data points into it.
    dynamic_array<char> data;
    GpuProgramSource source;
    GpuProgram** result;
    EngineSemaphore done;
};
