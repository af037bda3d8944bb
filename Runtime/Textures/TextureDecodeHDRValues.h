#pragma once

#include "Runtime/Core/Math/Vector4.h"

// The four floats a shader reads, next to a texture, to decode the high-dynamic-range colour
// an 8-bit encoding holds. `encoding` is the texture's usage mode (its stored lightmap format);
// `linear` is its stored colour space when the active colour space is linear, else 0. A
// missing texture takes (0, 0): (1, 1, 0, 0).
Vector4f TextureDecodeHDRValues(int encoding, int linear);

// The same for reflection probes and lightmaps scaled by an intensity; `activeColorSpace` is
// 0 for gamma, 1 for linear.
Vector4f TextureDecodeHDRValuesWithIntensity(int encoding, int linear, int activeColorSpace,
                                             float intensity);
