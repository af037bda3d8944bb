#pragma once

#include "Platform/Quenix/List.h"
#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/Color32.h"
#include "ScriptApi/VeltaEngine/Component.h"
#include "ScriptApi/VeltaEngine/Rect.h"
#include "ScriptApi/VeltaEngine/UIVertex.h"
#include "ScriptApi/VeltaEngine/Vector2.h"
#include "ScriptApi/VeltaEngine/Vector3.h"
#include "ScriptApi/VeltaEngine/Vector4.h"

#include <cstdint>

namespace VeltaEngine
{
class Material;
class Mesh;
class Texture;

// The script-side handle of an engine canvas renderer: what one UI element hands its canvas
// (mesh, colour, materials, textures, clipping, culling), and the conversions between the
// interleaved UIVertex list and per-channel lists.
class CanvasRenderer : public Component
{
    QUENIX_CLASS(CanvasRenderer, Component);

public:
    CanvasRenderer() = default;

    void SetColor(const Color& color);
    Color GetColor();
    void EnableRectClipping(const Rect& rect);
    void DisableRectClipping();
    void set_hasPopInstruction(bool value);
    std::int32_t get_materialCount();
    void set_materialCount(std::int32_t value);
    void SetMaterial(Material* material, std::int32_t index);
    // Material slot 0 and the texture; the renderer keeps at least one material.
    void SetMaterialAndTexture(Material* material, Texture* texture);
    void set_popMaterialCount(std::int32_t value);
    void SetPopMaterial(Material* material, std::int32_t index);
    void SetTexture(Texture* texture);
    void SetAlphaTexture(Texture* texture);
    void SetMesh(Mesh* mesh);
    void Clear();
    bool get_cull();
    void set_cull(bool value);
    std::int32_t get_absoluteDepth();
    bool get_hasMoved();

    static void SplitIntoChannelLists(const Quenix::List<UIVertex>& vertices, const Quenix::List<Vector3>& positions,
                                      const Quenix::List<Color32>& colors, const Quenix::List<Vector2>& uv0S,
                                      const Quenix::List<Vector2>& uv1S, const Quenix::List<Vector3>& normals,
                                      const Quenix::List<Vector4>& tangents,
                                      const Quenix::List<std::int32_t>& indices);
    static void BuildFromChannelLists(const Quenix::List<UIVertex>& vertices, const Quenix::List<Vector3>& positions,
                                      const Quenix::List<Color32>& colors, const Quenix::List<Vector2>& uv0S,
                                      const Quenix::List<Vector2>& uv1S, const Quenix::List<Vector3>& normals,
                                      const Quenix::List<Vector4>& tangents,
                                      const Quenix::List<std::int32_t>& indices);
    static void SplitChannelsOnly(const Quenix::List<UIVertex>& vertices, const Quenix::List<Vector3>& positions,
                                  const Quenix::List<Color32>& colors, const Quenix::List<Vector2>& uv0S,
                                  const Quenix::List<Vector2>& uv1S, const Quenix::List<Vector3>& normals,
                                  const Quenix::List<Vector4>& tangents);
};
} // namespace VeltaEngine
