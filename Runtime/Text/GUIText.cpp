#include "Runtime/Text/GUIText.h"

#include "Runtime/Camera/DeviceMatrixBackup.h"
#include "Runtime/Camera/GUITextureMaterial.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/ColorRGBA32SerializeTraits.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/TextMeshGenerator.h"

#include <cmath>
#include <vector>

namespace TextRenderingPrivate
{
using namespace TextRendering;

TypeRecord GUIText::s_TypeRecord;

namespace
{
std::uint32_t PackedColor(const ColorRGBA32& c)
{
    return std::uint32_t(c.r) | (std::uint32_t(c.g) << 8) | (std::uint32_t(c.b) << 16) |
           (std::uint32_t(c.a) << 24);
}

struct Placement
{
    Vector3f position;
    Vector3f scale{1.0f, 1.0f, 1.0f};
};

Placement PlacementOf(const Velta::Component& component)
{
    Placement placement;
    if (const GameObject* gameObject = component.GetGameObject())
        if (const auto* transform = static_cast<const Transform*>(gameObject->QueryTransform()))
        {
            placement.position = transform->WorldPosition();
            placement.scale = transform->LossyWorldScale();
        }
    return placement;
}
} // namespace

GUIText::GUIText(MemLabelIdentifier label, ObjectCreationMode mode) : GUIElement(label, mode) {}

void GUIText::ResetToDefaults()
{
    GUIElement::ResetToDefaults();
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
    m_PixelCorrect = true;
}

std::pair<Font*, Material*> GUIText::GetFontAndMaterial()
{
    Font* font = m_Font.Get();
    Material* material = m_Material.Get();
    if (font != nullptr && material == nullptr)
        material = font->m_DefaultMaterial.Get();
    if (font != nullptr && material != nullptr)
        return {font, material};
    static bool reportedMaterial = false;
    Font* builtin = GetBuiltinFont();
    if (builtin == nullptr)
    {
        ErrorString("Couldn't load default font!");
        return {nullptr, nullptr};
    }
    Material* builtinMaterial = builtin->m_DefaultMaterial.Get();
    if (builtinMaterial == nullptr)
    {
        if (!reportedMaterial)
            ErrorString("Couldn't load default font material!");
        reportedMaterial = true;
        return {nullptr, nullptr};
    }
    return {font != nullptr ? font : builtin, material != nullptr ? material : builtinMaterial};
}

TextMeshGenerator* GUIText::LookUpText(Font& font)
{
    const std::vector<std::uint16_t> text = Utf8ToUtf16(m_Text.c_str());
    TextMeshSettings settings;
    settings.anchor = m_Anchor;
    settings.alignment = m_Alignment;
    settings.richText = m_RichText;
    settings.pixelCorrect = m_PixelCorrect;
    settings.color = PackedColor(m_Color);
    settings.fontSize = m_FontSize;
    settings.tabSize = m_TabSize;
    settings.lineSpacing = m_LineSpacing;
    settings.fontStyle = m_FontStyle;
    return GetTextMeshGenerator(text.data(), std::int32_t(text.size()), &font, settings);
}

GUIText::BlockOffset GUIText::OffsetOf(const TextMeshGenerator& record) const
{
    const float W = record.GetExtents().width, H = record.GetExtents().height;
    const Vector2f offset = record.GetTextOffset(Rectf{0.0f, 0.0f, -W, 2.0f * H});
    float ax = offset.x;
    if (m_Alignment == 1)
        ax += m_PixelCorrect ? std::floor(W / 2.0f + 0.5f) : W / 2.0f;
    else if (m_Alignment == 2)
        ax += W;
    return {offset.x, offset.y, ax};
}

void GUIText::RenderGUIElement(const Rectf& pixelRect, PassContext& context)
{
    if (m_Text.empty())
        return;
    const auto [font, material] = GetFontAndMaterial();
    if (font == nullptr || material == nullptr)
        return;
    TextMeshGenerator* record = LookUpText(*font);
    if (record == nullptr || record->GetDrawVertices().empty())
        return;
    const BlockOffset offset = OffsetOf(*record);
    const Placement placement = PlacementOf(*this);
    GfxDevice& device = GetGfxDevice();
    DeviceMatrixBackup backup;
    backup.Save(device);
    Matrix4x4f projection, identity, view, step;
    identity.SetIdentity();
    if (m_PixelCorrect)
    {
        projection.SetOrtho(0.0f, pixelRect.width, 0.0f, pixelRect.height, -1.0f, 100.0f);
        view.SetTranslate(Vector3f(
            std::floor(placement.position.x * pixelRect.width + m_PixelOffset.x + 0.5f),
            std::floor(placement.position.y * pixelRect.height + m_PixelOffset.y + 0.5f), 0.0f));
        view.MultiplyInPlace(step.SetScale(Vector3f(1.0f, -1.0f, 1.0f)));
        view.MultiplyInPlace(step.SetTranslate(Vector3f(offset.ax, -offset.oy, 0.0f)));
    }
    else
    {
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        const float k = font->Core().m_PixelScale * 0.05f;
        const float sx = placement.scale.x * k, sy = -(placement.scale.y * k);
        view.SetTranslate(Vector3f(placement.position.x + offset.ax * sx,
                                   placement.position.y - offset.oy * sy, 0.0f));
        view.MultiplyInPlace(step.SetScale(Vector3f(sx, sy, 1.0f)));
    }
    device.StoreWorldMatrix(identity);
    device.StoreProjectionMatrix(projection);
    device.StoreViewMatrix(view);
    const auto& vertices = record->GetDrawVertices();
    const auto& indices = record->GetDrawIndices();
    if (indices.empty())
        return;
    static_assert(sizeof(TextDrawVertex) == sizeof(GUITextureVertex));
    DrawGUITextureGeometry(device, context, *material, -1,
                           reinterpret_cast<const GUITextureVertex*>(vertices.data()),
                           int(vertices.size()), indices.data(), int(indices.size()));
}

Rectf GUIText::GetScreenRect(const Rectf&)
{
    if (m_Text.empty())
        return Rectf();
    const auto [font, material] = GetFontAndMaterial();
    (void)material;
    if (font == nullptr)
        return Rectf();
    TextMeshGenerator* record = LookUpText(*font);
    if (record == nullptr)
        return Rectf();
    const BlockOffset offset = OffsetOf(*record);
    const Placement placement = PlacementOf(*this);
    const ScreenManager* screen = GetScreenManagerPointer();
    const float SW = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    const float SH = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    const float W = record->GetExtents().width, H = record->GetExtents().height;
    Rectf rect;
    if (m_PixelCorrect)
    {
        rect.x = offset.ox + std::floor(SW * placement.position.x + m_PixelOffset.x + 0.5f);
        const float top = offset.oy + std::floor(SH * placement.position.y + m_PixelOffset.y + 0.5f);
        rect.width = W;
        rect.height = H;
        rect.y = top - H;
        return rect;
    }
    const float k = font->Core().m_PixelScale * 0.05f;
    const float sx = placement.scale.x * k, sy = -(placement.scale.y * k);
    rect.x = (placement.position.x + offset.ox * sx) * SW;
    const float top = (placement.position.y - offset.oy * sy) * SH;
    rect.width = W * sx * SW;
    rect.height = H * std::fabs(sy) * SH;
    rect.y = top - rect.height;
    return rect;
}

template <class TransferFunction>
void GUIText::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kClassVersion);
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_Material, "m_Material");
        return;
    }
    else
    {
        transfer.Transfer(m_Text, "m_Text");
        transfer.Align();
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_Alignment, "m_Alignment");
        transfer.Transfer(m_PixelOffset, "m_PixelOffset");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_TabSize, "m_TabSize");
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_Material, "m_Material");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_Color, "m_Color");
        transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
        transfer.Transfer(m_RichText, "m_RichText");
    }
}

DEFINE_FIELD_TRANSFERS(GUIText, GUIElement, TransferFields)
} // namespace TextRenderingPrivate
