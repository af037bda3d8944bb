#pragma once

#include <cstdint>

class Shader;
class SharedMaterialData;

// The replacement shader's sub-shader for a material: tag 0 takes the replacement's active
// sub-shader; otherwise the first sub-shader whose value of the tag equals the material's
// (its override, else its shader's). -1 when there is none.
int FindReplacementSubShader(const Shader& replacement, std::int32_t tagId,
                             const SharedMaterialData& material);
