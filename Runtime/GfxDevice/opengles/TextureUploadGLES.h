#pragma once

#include "Runtime/Textures/TextureFormat.h"

#include <cstdint>

class CallLayerGLES;
struct TextureGLES;

// Texture uploads on the OpenGL ES back end: a format the context cannot sample goes to GL as
// a close uncompressed one, converted or decompressed on the CPU first; then the storage is
// made and every face, layer and level uploaded. Data that needs no change goes to GL
// straight from the caller's memory; otherwise one temporary sized for level 0 serves all.

// The format that is uploaded for `format`.
TextureFormat SubstituteUploadFormatGLES(TextureFormat format);

// Fills the record's texture (its GL name and target set) with `mipCount` levels of each face
// or layer, `layerStride` bytes apart in `data`. Returns the bytes uploaded in the GL format.
std::int64_t UploadTextureLevelsGLES(CallLayerGLES& layer, TextureGLES& record,
                                     TextureFormat format, const std::uint8_t* data,
                                     std::int64_t layerStride, int width, int height, int depth,
                                     int mipCount, bool sRGB);
// Replaces a rectangle of one level of a 2D texture.
void UploadTextureRectGLES(CallLayerGLES& layer, std::uint32_t name, TextureFormat format,
                           const std::uint8_t* data, int mipLevel, int x, int y, int width,
                           int height, bool sRGB);

// Converts `slices` images of width x height from one format into another.
void ConvertPixelsGLES(TextureFormat sourceFormat, TextureFormat destinationFormat, int width,
                       int height, int slices, const std::uint8_t* source,
                       std::uint8_t* destination);
