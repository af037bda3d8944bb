#pragma once

#include <cstdint>

class ShaderPropertySheet;
class Texture;

// Adds a texture property as a shader declares it: no texture yet, the dimension it requires,
// the property id of its built-in default texture's name (none when the name is empty), and
// its "_ST" (1, 1, 0, 0), "_TexelSize" (1, 1, 1, 1) and "_HDR" (1, 1, 0, 0) companions.
void AddDeclaredTextureProperty(ShaderPropertySheet& sheet, std::int32_t id, int dimension,
                                const char* defaultName);

// Points the property at the texture (at none when null) and sets its "_TexelSize" and "_HDR"
// companions from it; what the shader's declaration put in the record stays, "_ST" is left
// alone. The property is added when the sheet lacks it.
void SetTextureFromObject(ShaderPropertySheet& sheet, std::int32_t id, const Texture* texture);
