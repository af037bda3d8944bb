#pragma once

#include <cstdint>

class Matrix4x4f;

// Writes vertices into a batch: each position transformed by the matrix, the normal (when its
// offset is not -1) by the matrix's rotation and scale and normalised, the block of colour and
// texture-coordinate bytes copied as it is, and the tangent (when its offset is not -1)
// transformed like the normal with its w kept; in that order, back to back. Returns the bytes
// written per vertex. The pass-through words belong to the callers that set them.
std::uint32_t MeshBatchVertexTransform(std::uint8_t* destination, const Matrix4x4f& matrix,
                                       std::uint32_t vertexCount, const std::uint8_t* source,
                                       std::int32_t normalOffset, std::int32_t tangentOffset,
                                       std::uint32_t vertexStride, const std::uint8_t* block,
                                       std::uint32_t blockBytes, std::uint32_t blockStride,
                                       std::uint32_t passThrough0, std::uint32_t passThrough1);
