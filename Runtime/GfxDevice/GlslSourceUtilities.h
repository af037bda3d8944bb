#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GpuProgramParameters;

// Text and layout routines of the OpenGL ES back end over GLSL sources and program layouts.

// endsInArrayZero: the name is at least 4 characters long and ends in "[0]". Returns that, or
// whether the array size is above 1.
bool GlslIsArrayZeroName(const char* name, std::size_t length, int arraySize,
                         bool* endsInArrayZero);

// The bodies of every "#ifdef keyword" block (nested blocks included whole, their own
// directives with them) concatenated; rest, when asked, receives the text outside those
// blocks. A longer keyword that starts with this one does not match. An unterminated block
// ends the search.
std::string GlslSplitAtIfdef(const std::string& keyword, const std::string& source,
                             std::string* rest);

// Gives every value (the global list first, then each constant buffer's) an offset in floats
// that is the running sum of rows x columns x max(1, array size), sizes the value cache to
// the total and fills it with quiet NaN so that the first upload of every value happens.
std::vector<std::uint32_t> GlslComputeUniformOffsets(dynamic_array<float>& valueCache,
                                                     const GpuProgramParameters& layout);
