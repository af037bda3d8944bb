#pragma once

#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <utility>

class Material;

namespace TextRendering
{
class Font;
class TextMeshGenerator;
} // namespace TextRendering

namespace TextRenderingPrivate
{
// A text of the GUI layer: drawn in a camera's screen space where its transform's x and y put
// it, laid out by the generated-text cache on every draw.
class GUIText : public GUIElement
{
public:
    static constexpr std::int32_t kPersistentTypeId = 132;
    static constexpr int kClassVersion = 3;
    static TypeRecord s_TypeRecord;

    GUIText(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    void RenderGUIElement(const Rectf& cameraPixelRect, PassContext& context) override;
    Rectf GetScreenRect(const Rectf& cameraPixelRect) override;

    // The font and the material to draw with (either may be null).
    std::pair<TextRendering::Font*, Material*> GetFontAndMaterial();

    basic_string m_Text;
    std::int16_t m_Anchor = 0;
    std::int16_t m_Alignment = 0;
    Vector2f m_PixelOffset;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    PPtr<TextRendering::Font> m_Font;
    PPtr<Material> m_Material;
    std::int32_t m_FontSize = 0;
    std::int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    bool m_PixelCorrect = true;
    bool m_RichText = true;

protected:
    ~GUIText() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    TextRendering::TextMeshGenerator* LookUpText(TextRendering::Font& font);
    // Where the block's left edge (ox, oy) and the drawing origin (ax) land.
    struct BlockOffset
    {
        float ox, oy, ax;
    };
    BlockOffset OffsetOf(const TextRendering::TextMeshGenerator& record) const;
};
} // namespace TextRenderingPrivate
