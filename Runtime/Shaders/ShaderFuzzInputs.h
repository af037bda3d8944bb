#pragma once

#include <cstddef>
#include <cstdint>

// Entry points of the fuzz targets for shader input, shared with the tests that replay their
// corpora under the sanitizers.
enum class ShaderFuzzResult
{
    kBroken = 0,  // a promise was broken: the caller aborts
    kRead = 1,    // the input was read whole
    kRefused = 2, // the input was refused or only partly usable, safely
};

// Parses the bytes as one compiled sub-program blob.
ShaderFuzzResult ParseSubProgramBlobFuzzInput(const std::uint8_t* data, std::size_t size);
// Reads the bytes as a stored shader (plain byte order, then swapped), then looks up and parses
// the program data entry of every variant. Needs the object model with the shader class.
ShaderFuzzResult ReadShaderAssetFuzzInput(const std::uint8_t* data, std::size_t size);
