#pragma once

// Translates the shading-language subset that the engine writes into Vulkan GLSL, one GLSL
// text per entry function. Included only by the layer's sources.

#include "Platform/Metal/MTLFunction.h"

#include <string>
#include <vector>

struct ShaderDiagnostic
{
    int line = 0;
    int column = 0;
    std::string message;
    bool error = true;
};

struct TranslatedEntry
{
    std::string name;
    MTLFunctionType type = MTLFunctionTypeVertex;
    std::string glsl;
    MTLFunctionInterface interface;
};

struct ShaderTranslation
{
    std::vector<TranslatedEntry> entries;
    std::vector<ShaderDiagnostic> diagnostics;
    bool HasErrors() const;
};

ShaderTranslation TranslateMetalShader(const std::string& source);

// "program_source:<line>:<column>: error: <message>" (or "warning").
std::string FormatDiagnostic(const ShaderDiagnostic& diagnostic);
