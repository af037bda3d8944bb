#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class ShaderPropertySheet;

// One texture slot of a material's saved properties.
struct VeltaTexEnv
{
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    // Instance id of the texture, 0 for none.
    std::int32_t m_Texture = 0;
};

struct SavedColor
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    static const char* TypeName() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A material's saved property values ("m_SavedProperties"), keyed by shader property id in
// memory and by property name in the stream. Written sorted by name, so files do not depend on
// the process's numbering of ids; of two stored entries with one name the first is kept.
struct VeltaPropertySheet
{
    static constexpr int kClassVersion = 3;

    std::map<std::int32_t, VeltaTexEnv> m_TexEnvs;
    std::map<std::int32_t, float> m_Floats;
    std::map<std::int32_t, SavedColor> m_Colors;

    static const char* TypeName() { return "VeltaPropertySheet"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Writes the saved values into the properties the live sheet already has under the same
    // kind, textures resolved (loaded when needed) from their references; nothing is added to
    // the sheet.
    void ApplyToSheet(ShaderPropertySheet& sheet) const;
    // Adds every float, colour and texture of the sheet that this set lacks; true when anything
    // was added. Existing entries stay as they are.
    bool AddMissingFromSheet(const ShaderPropertySheet& sheet);
    // Adds every entry of the other set whose id this set lacks.
    void AddMissingFrom(const VeltaPropertySheet& other);

    VeltaTexEnv& GetOrAddTexEnv(std::int32_t id) { return m_TexEnvs[id]; }
    float& GetOrAddFloat(std::int32_t id) { return m_Floats[id]; }
    SavedColor& GetOrAddColor(std::int32_t id) { return m_Colors[id]; }

    // One map's {id, value} pairs ordered byte-wise by property name.
    void SortedTexEnvs(std::vector<std::pair<std::int32_t, VeltaTexEnv>>& out) const;
    void SortedFloats(std::vector<std::pair<std::int32_t, float>>& out) const;
    void SortedColors(std::vector<std::pair<std::int32_t, SavedColor>>& out) const;
};

// The ids of a texture property's companion vectors: scale and offset (name + "_ST"), texel
// size (name + "_TexelSize") and HDR decode values (name + "_HDR").
std::int32_t ScaleOffsetCompanionId(std::int32_t textureId);
std::int32_t TexelSizeCompanionId(std::int32_t textureId);
std::int32_t HDRCompanionId(std::int32_t textureId);

// The material's "stringTagMap": a read empties the map and keeps the first of equal keys.
template <class TransferFunction>
void TransferStringTagMap(TransferFunction& transfer, std::map<basic_string, basic_string>& tags,
                          const char* name);
