#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>

class Mesh;

namespace TextRendering
{
class Font;
}

namespace TextRenderingPrivate
{
// Text in its game object's local space: its own mesh, copied from the generated text and
// scaled by the character size, drawn by the game object's mesh renderer.
class TextMesh : public Velta::Component
{
public:
    static constexpr std::int32_t kPersistentTypeId = 102;
    static constexpr int kClassVersion = 3;
    static TypeRecord s_TypeRecord;

    TextMesh(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void ResetToDefaults() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    static void InitializeClass();
    static void CleanupClass();

    // The owned mesh, made on first use.
    Mesh* GetMesh();
    // m_Font, or the built-in font; null when neither exists.
    TextRendering::Font* GetFont() const;
    // Gives the mesh renderer the mesh, and the font's material when its first slot is empty.
    void SetupMeshRenderer();
    // Lays the text out again into the owned mesh.
    void ApplyToMesh();
    // Every text mesh lays its text out again (after a font texture changed).
    static void ApplyToAllMeshes();

    basic_string m_Text;
    float m_OffsetZ = 0.0f;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    std::int16_t m_Anchor = 0;
    std::int16_t m_Alignment = 0;
    float m_TabSize = 4.0f;
    std::int32_t m_FontSize = 0;
    std::int32_t m_FontStyle = 0;
    bool m_RichText = true;
    PPtr<TextRendering::Font> m_Font;
    ColorRGBA32 m_Color{255, 255, 255, 255};

protected:
    ~TextMesh() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    Mesh* m_Mesh = nullptr;
};
} // namespace TextRenderingPrivate
