#pragma once

#include "Runtime/Shaders/SerializedShader.h"

#include <string>
#include <vector>

// A shader described by a readable JSON source (see README.md): its stored form, with every
// sub-program pointing at a blob entry, and the program text of each entry (GLSL, or for Metal
// the entry function's name before the text).
struct ShaderSourceVariant
{
    std::vector<std::string> keywords;
    std::string text;
    // The entry's sub-program type when it is not its platform's (a Metal fragment entry).
    std::int32_t programType = 0;
};

// One platform's part of the program blob: its compiled sub-program type and, by blob index,
// the text of each entry.
struct ShaderSourcePlatform
{
    std::uint32_t platform = 0;
    std::int32_t programType = 0;
    std::vector<ShaderSourceVariant> variants;
};

struct ShaderSource
{
    SerializedShader parsed;
    // In the order of the pass members that name their programs: OpenGL ES 3 first.
    std::vector<ShaderSourcePlatform> platforms;
};

// Reads the source at path (program files are named relative to it) and validates every
// variant's GLSL and Metal text. False with one message naming the file and the place when the source is not
// well formed or a program does not compile.
bool ReadShaderSource(const std::string& path, ShaderSource& out, std::string& error);
