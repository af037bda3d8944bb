#include "Runtime/GfxDevice/Threaded/ProgramBuildRequest.h"

#include <cstring>

ProgramBuildRequest::ProgramBuildRequest(GpuProgramType programType,
                                         const GpuProgramSource& programSource,
                                         GpuProgram** resultCell)
    : type(programType), source(programSource), result(resultCell)
{
    data.Resize(programSource.dataSize);
    if (programSource.dataSize != 0)
        std::memcpy(data.data(), programSource.data, programSource.dataSize);
    source.data = data.data();
    done.Create();
}
