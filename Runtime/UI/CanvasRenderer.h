#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/UI/CanvasBatchTypes.h"

#include <cstdint>
#include <vector>

class Material;
class Mesh;
class Texture;
class Transform;

namespace UI
{
class Canvas;

enum CanvasRendererDirty : std::uint16_t
{
    DirtyBoundsRecalc = 0x1,
    DirtyTransform = 0x2,
    DirtyMeshBounds = 0x4,
    DirtyMaterials = 0x8,
    DirtyClip = 0x10,
    DirtyMesh = 0x20,
    DirtyColor = 0x40,
    DirtyGroupAlpha = 0x80,
    DirtyIndex = 0x100,
    DirtyCull = 0x200,
    DirtyForce = 0x400,
    DirtyRebuild = 0x800,
};

// The native side of one UI element: its mesh, materials, textures, colour and clipping,
// handed to the nearest canvas. Changes are recorded in a dirty mask and applied to the
// element's instructions once per frame by its canvas; the renderer itself never draws.
class CanvasRenderer : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;

    CanvasRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void WillDestroy() override;
    void Deactivate(std::int32_t kind) override;
    void ReleaseBeforeDestroy() override;

    void SetColor(const ColorRGBA& color);
    const ColorRGBA& GetColor() const { return m_Color; }
    void EnableRectClipping(const Vector4f& rect);
    void DisableRectClipping();
    void SetHasPopInstruction(bool value);
    bool GetHasPopInstruction() const { return m_HasPopInstruction; }
    int GetMaterialCount() const { return int(m_Materials.size()); }
    void SetMaterialCount(int count);
    void SetMaterial(Material* material, int index);
    int GetPopMaterialCount() const { return int(m_PopMaterials.size()); }
    void SetPopMaterialCount(int count);
    void SetPopMaterial(Material* material, int index);
    void SetTexture(Texture* texture);
    void SetAlphaTexture(Texture* texture);
    void SetMesh(Mesh* mesh);
    void Clear();
    bool GetCull() const { return m_Cull; }
    void SetCull(bool cull);
    int GetAbsoluteDepth() const { return m_Instruction.depth; }
    bool HasMoved() const { return (m_DirtyMask & 0x407) != 0; }

    // Applies the recorded changes to the renderer's instructions.
    void ApplyDirty();
    // Gives the renderer a new instruction (pop: its second one) in the canvas.
    void AttachToCanvas(Canvas& canvas, bool pop);
    void MarkDirty(std::uint16_t bits);
    // Detaches both instruction references (the instructions' mesh references go too).
    void DetachInstructions();

    // Message handlers.
    void OnTransformChanged(std::int32_t flags);
    void OnCanvasGroupChanged() { MarkDirty(0x880); }
    void OnCanvasHierarchyChanged();

    Canvas* GetCanvas() const { return m_Canvas; }
    std::uint16_t GetDirtyMask() const { return m_DirtyMask; }
    CanvasInstructionRef& GetInstructionRef(bool pop) { return pop ? m_PopInstruction : m_Instruction; }
    std::int32_t VertexContribution() const { return m_VertexContribution; }
    std::int32_t IndexContribution() const { return m_IndexContribution; }
    void SetPixelSnapRecheck() { m_PixelSnapRecheck = 1; }
    bool IsActiveInHierarchy() const;
    Transform* GetTransformPtr() const;

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~CanvasRenderer() override;

private:
    void LeaveCanvas();
    // Resolves the nearest canvas; true when the final marking of the transform handler may run.
    bool ResolveCanvas();
    void UpdateContributions();
    void ApplyTo(CanvasInstruction& instruction, bool pop, std::uint16_t bits);
    void SetMaterialIn(std::vector<std::int32_t>& slots, Material* material, int index);
    bool PixelSnappingApplies() const;

    ColorRGBA m_Color{1, 1, 1, 1};
    SharedMeshData* m_MeshData = nullptr;
    CanvasBox m_MeshBounds;
    std::vector<SubMesh> m_SubMeshes;
    std::vector<std::int32_t> m_Materials;
    std::vector<std::int32_t> m_PopMaterials;
    std::int32_t m_MainTexture = 0;
    std::int32_t m_AlphaTexture = 0;
    Vector4f m_TexelSize{0, 0, 0, 0};
    bool m_AlphaOnly = false;
    std::uint16_t m_DirtyMask = 0;
    bool m_Cull = false;
    bool m_RectClipping = false;
    Vector4f m_ClipRect{0, 0, 0, 0};
    bool m_HasPopInstruction = false;
    Canvas* m_Canvas = nullptr;
    std::int32_t m_VertexContribution = 0;
    std::int32_t m_IndexContribution = 0;
    std::uint8_t m_PixelSnapRecheck = 0;
    CanvasInstructionRef m_Instruction;
    CanvasInstructionRef m_PopInstruction;
};

// The first enabled-or-not canvas on the game object or above it.
Canvas* FindCanvasInParents(const Velta::Component& component);
} // namespace UI
