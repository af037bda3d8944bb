#pragma once

// Compiles a text of the shading-language subset into one SPIR-V module per entry function,
// without a device: libraries are made from it, and the content tools check their texts with it.

#include "Platform/Metal/MTLFunction.h"

#include <string>
#include <vector>

struct CompiledMetalEntry
{
    std::string name;
    MTLFunctionType type = MTLFunctionTypeVertex;
    std::vector<uint32_t> spirv;
    MTLFunctionInterface interface;
};

struct MetalShaderCompilation
{
    // The entries that compiled.
    std::vector<CompiledMetalEntry> entries;
    // Errors make the whole text fail; warnings leave it usable.
    bool failed = false;
    // Every error and warning, one "program_source:<line>:<column>: error: ..." line each.
    std::string report;
};

MetalShaderCompilation CompileMetalShaderText(const std::string& source);
