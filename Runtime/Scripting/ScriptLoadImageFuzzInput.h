#pragma once

#include <cstddef>
#include <cstdint>

// What script code's Texture2D.LoadImage made of arbitrary bytes.
enum class ScriptLoadImageResult
{
    kDecoded,     // a PNG or JPEG image of its own size
    kPlaceholder, // nothing decodable: the 8 x 8 placeholder
    kBroken,      // a promise broken: a size outside the texture limits, texels that do not
                  // match the size, a failure on a non-compressed texture, or pixels that cannot
                  // be read back
};

// Loads the bytes through the LoadImage internal call into a new readable 4 x 4 RGBA32 script
// texture, reads every pixel back through GetPixels and destroys the texture. Needs the script
// runtime, the texture classes and a graphics device.
ScriptLoadImageResult LoadScriptImageFuzzInput(const std::uint8_t* data, std::size_t size);
