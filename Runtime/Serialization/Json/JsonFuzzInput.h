#pragma once

#include <cstddef>
#include <cstdint>

// The entry that the JSON transfer fuzz target and its corpus replay share: the bytes are read
// as JSON text into a record that holds every kind of value the JSON transfers know (basic
// values of each width, strings, engine arrays, the math value types, curves, gradients, nested
// records and arrays of them, and fields under each JSON meta flag). The record is then written
// and read back, compact and indented; a second write must give the same text as the first, or
// the result says so.
enum class JsonFuzzResult
{
    kParsed,    // the text parsed and the record round-tripped
    kNotParsed, // the text did not parse; nothing was read
    kUnstable,  // writing what was read back gave other text than the first write
};

JsonFuzzResult ReadJsonFuzzInput(const std::uint8_t* data, std::size_t size);
