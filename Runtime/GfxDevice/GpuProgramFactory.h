#pragma once

#include "Runtime/GfxDevice/GpuProgram.h"

// The back ends' program constructors, registered when a back end starts: the device layer
// builds programs of a family only through the family's registered constructor.
enum GpuProgramFamily
{
    kGpuProgramFamilyGlsl = 0,
    kGpuProgramFamilyMetal = 1,
    kGpuProgramFamilyCount = 2,
};

// Builds a program of the family from compiled data; null when it cannot.
using GpuProgramFactory = GpuProgram* (*)(GpuProgramType type, const GpuProgramSource& source);

void RegisterGpuProgramFactory(GpuProgramFamily family, GpuProgramFactory factory);
GpuProgramFactory GetGpuProgramFactory(GpuProgramFamily family);
