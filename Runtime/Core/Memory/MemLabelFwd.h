#pragma once

#include <cstdint>

// The memory label type alone, for headers that pass labels through or store them without
// naming one; the labels themselves are in MemLabelIdentifier.h.
using MemLabelIdentifier = std::int32_t;
