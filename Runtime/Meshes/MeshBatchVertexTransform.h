#pragma once

#include <cstdint>

class Matrix4x4f;

// Options of the batch vertex transform.
enum BatchVertexFlags : std::uint32_t
{
    kBatchGenerateNormal = 0x01,     // a normal for vertices without one (third normal-matrix column)
    kBatchWriteColor = 0x02,         // the constant colour after the normal
    kBatchWriteZeroBytes = 0x04,     // 8 zero bytes after the copied words
    kBatchGenerateTangent = 0x08,    // a tangent for vertices without one (first matrix column)
    kBatchInverseTranspose = 0x10,   // normals by the inverse transpose of the 3x3 part
    kBatchFacingNegativeZ = 0x20,    // generated normal and tangent for sprites (facing -z)
    kBatchMirrorX = 0x40,            // positions mirrored on x before the matrix
    kBatchMirrorY = 0x80,            // positions mirrored on y before the matrix
};

// Writes count vertices packed into out: the position (3 floats) transformed by the matrix; the
// normal (3 floats, when the source has one at normalOffset or a generated one is asked for);
// the colour; extraBytes / 4 words copied from extra (extraStride apart); 8 zero bytes; the
// tangent (4 floats, when the source has one at tangentOffset or one is generated). The caller
// reserves count times that vertex size. Offsets of -1 mark absent channels.
void TransformVerticesForBatch(std::uint8_t* out, const Matrix4x4f& matrix, std::int32_t count,
                               const std::uint8_t* src, std::int32_t normalOffset,
                               std::int32_t tangentOffset, std::int32_t stride,
                               const std::uint8_t* extra, std::int32_t extraStride,
                               std::int32_t extraBytes, std::uint32_t flags, std::uint32_t color);
// The portable loops the transform falls back to; the same output.
void TransformVerticesGeneric(std::uint8_t* out, const Matrix4x4f& matrix, std::int32_t count,
                              const std::uint8_t* src, std::int32_t normalOffset,
                              std::int32_t tangentOffset, std::int32_t stride,
                              const std::uint8_t* extra, std::int32_t extraStride,
                              std::int32_t extraBytes, std::uint32_t flags, std::uint32_t color);
