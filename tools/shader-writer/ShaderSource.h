#pragma once

#include "Runtime/Shaders/SerializedShader.h"

#include <cstdint>
#include <string>
#include <vector>

// A value a sub-program reads: in a constant buffer, index is its byte offset there.
struct ShaderSourceParameter
{
    std::string name;
    std::uint32_t type = 0;
    std::uint32_t rows = 1;
    std::uint32_t columns = 1;
    std::uint32_t isMatrix = 0;
    std::uint32_t arraySize = 0;
    std::uint32_t index = 0;
};

// A parameter group of a sub-program: the first holds the values outside constant buffers,
// each later one is a constant buffer of that name and byte size.
struct ShaderSourceGroup
{
    std::string name;
    std::uint32_t size = 0;
    std::vector<ShaderSourceParameter> parameters;
};

// A resource binding: kind 0 a texture (extra: sampler index << 8 | dimension), 1 a constant
// buffer, by their indices.
struct ShaderSourceBinding
{
    std::string name;
    std::uint32_t kind = 0;
    std::uint32_t index = 0;
    std::uint32_t extra = 0;
};

// A shader described by a readable JSON source (see README.md): its stored form, with every
// sub-program pointing at a blob entry, and the program text of each entry (GLSL, or for Metal
// the entry function's name before the text).
struct ShaderSourceVariant
{
    std::vector<std::string> keywords;
    std::string text;
    // The entry's sub-program type when it is not its platform's (a Metal fragment entry).
    std::int32_t programType = 0;
    // What the entry binds, listed for Metal entries; GLSL lists none, since the device reads
    // them from the linked program.
    std::vector<ShaderSourceGroup> groups;
    std::vector<ShaderSourceBinding> bindings;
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
