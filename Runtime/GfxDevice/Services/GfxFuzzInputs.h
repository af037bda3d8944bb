#pragma once

#include <cstddef>
#include <cstdint>

// Entries of the fuzz targets of the graphics services (tools/fuzz): each runs one service on
// arbitrary bytes and answers whether it kept its promises (no write outside its output, a
// bounded walk, state put back).

// The bytes as the stream of a command buffer executed on the null device. Plug-in callbacks
// in the stream are cleared first: a recorder stores real functions there.
bool ExecuteCommandBufferFuzzInput(const std::uint8_t* data, std::size_t size);
// The first bytes choose an ETC format and the image and destination sizes; the rest are the
// blocks, decoded when there are enough of them.
bool DecodeEtcFuzzInput(const std::uint8_t* data, std::size_t size);
