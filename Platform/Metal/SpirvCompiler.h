#pragma once

// Compiles the layer's GLSL to SPIR-V with glslang. Included only by the layer's sources.

#include "Platform/Metal/MTLFunction.h"
#include "Platform/Metal/MetalShaderTranslator.h"

#include <cstdint>
#include <string>
#include <vector>

struct SpirvModule
{
    std::vector<uint32_t> words; // empty when compilation failed
    // The compiler's errors and warnings, at the lines of the shader text and, where the message
    // names a word, the column of that word in `source`.
    std::vector<ShaderDiagnostic> diagnostics;
};

SpirvModule CompileGlslToSpirv(const std::string& glsl, MTLFunctionType type, const std::string& source);
