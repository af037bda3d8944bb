#pragma once

#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>

class Material;
class Texture;

// An image drawn by the GUI layer into the rectangle its transform and pixel inset give, with
// optional borders in pixels that keep their size (a nine-slice).
class GUITexture : public GUIElement
{
public:
    static constexpr std::int32_t kPersistentTypeId = 131;
    static TypeRecord s_TypeRecord;

    GUITexture(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    void RenderGUIElement(const Rectf& cameraPixelRect, PassContext& context) override;
    Rectf GetScreenRect(const Rectf& cameraPixelRect) override;

    void SetTexture(Texture* texture);
    Texture* GetTexture() const;

    // The element's own material of the GUI texture shader, holding its texture and the
    // texture's scale; null until built.
    Material* GetPropertySheet() const;

    // Forgets the shared GUI texture material (the class is cleaned up).
    static void CleanupClass();

    ColorRGBA m_Color;
    Rectf m_PixelInset;
    std::int32_t m_LeftBorder = 0;
    std::int32_t m_RightBorder = 0;
    std::int32_t m_TopBorder = 0;
    std::int32_t m_BottomBorder = 0;

protected:
    ~GUITexture() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void BuildPropertySheet(Texture& texture);
    void ReleasePropertySheet();

    PPtr<Texture> m_Texture;
    PPtr<Material> m_Sheet;
    int m_SheetWidth = 0;
    int m_SheetHeight = 0;
    int m_SheetMipLimit = 0;
};
