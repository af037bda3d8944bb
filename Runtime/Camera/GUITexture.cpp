#include "Runtime/Camera/GUITexture.h"

#include "Runtime/Camera/DeviceMatrixBackup.h"
#include "Runtime/Camera/GUITextureMaterial.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/GeometrySerializeTraits.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"

#include <cmath>

TypeRecord GUITexture::s_TypeRecord;

namespace
{
constexpr std::uint32_t kSheetHideFlags = 61;

std::int32_t MainTexture()
{
    static const std::int32_t id = PropertyIdForName("_MainTex");
    return id;
}
} // namespace

GUITexture::GUITexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : GUIElement(label, mode), m_Color(0.5f, 0.5f, 0.5f, 0.5f)
{
}

GUITexture::~GUITexture()
{
    ReleasePropertySheet();
}

void GUITexture::CleanupClass()
{
    ForgetGUITextureMaterial();
}

void GUITexture::ResetToDefaults()
{
    GUIElement::ResetToDefaults();
    m_Texture = PPtr<Texture>();
    m_Color = ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f);
    m_PixelInset = Rectf{};
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
}

void GUITexture::ActivateAfterLoad(std::int32_t awakeMode)
{
    GUIElement::ActivateAfterLoad(awakeMode);
    if (Texture* texture = GetTexture())
        BuildPropertySheet(*texture);
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = PPtr<Texture>(texture);
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture;
}

Material* GUITexture::GetPropertySheet() const
{
    return m_Sheet;
}

void GUITexture::ReleasePropertySheet()
{
    if (Material* sheet = m_Sheet)
        DeleteObjectAndFree(sheet);
    m_Sheet = PPtr<Material>();
}

void GUITexture::BuildPropertySheet(Texture& texture)
{
    m_SheetWidth = texture.DataWidth();
    m_SheetHeight = texture.DataHeight();
    m_SheetMipLimit = GUITextureMipLimit(texture);
    Material* shared = GetGUITextureMaterial();
    ReleasePropertySheet();
    if (shared == nullptr)
        return;
    Material* sheet = Material::CreateWithShader(shared->GetShader(), kSheetHideFlags);
    m_Sheet = PPtr<Material>(sheet);
    sheet->SetTexture(MainTexture(), &texture);
    if (sheet->HasProperty(MainTexture()))
    {
        const Vector2f scale = GUITextureMainTexScale(texture, m_SheetMipLimit);
        sheet->SetTextureScaleOffset(MainTexture(), scale.x, scale.y, 0.0f, 0.0f);
    }
}

Rectf GUITexture::GetScreenRect(const Rectf& cameraPixelRect)
{
    const auto* transform = static_cast<const Transform*>(GetGameObject()->QueryTransform());
    const Vector3f p = transform->WorldPosition();
    const Vector3f s = transform->LossyWorldScale();
    const float w = cameraPixelRect.width, h = cameraPixelRect.height;
    const Rectf& inset = m_PixelInset;
    const float x = (p.x - s.x / 2) * w + inset.x;
    const float y = (p.y - s.y / 2) * h + inset.y;
    return Rectf{x, y, (p.x + s.x / 2) * w + inset.x + inset.width - x,
                 (p.y + s.y / 2) * h + inset.y + inset.height - y};
}

void GUITexture::RenderGUIElement(const Rectf& cameraPixelRect, PassContext& context)
{
    Texture* texture = GetTexture();
    if (texture == nullptr)
        return;
    if (m_Sheet.Get() == nullptr || texture->DataWidth() != m_SheetWidth ||
        texture->DataHeight() != m_SheetHeight || GUITextureMipLimit(*texture) != m_SheetMipLimit)
        BuildPropertySheet(*texture);
    Material* sheet = m_Sheet;
    if (sheet == nullptr)
        return;

    GfxDevice& device = GetGfxDevice();
    DeviceMatrixBackup backup;
    backup.Save(device);
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, cameraPixelRect.width, 0.0f, cameraPixelRect.height, -1.0f, 100.0f);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.StoreProjectionMatrix(projection);
    device.StoreViewMatrix(identity);

    const Rectf rect = GetScreenRect(cameraPixelRect);
    const float tw = float(m_SheetWidth), th = float(m_SheetHeight);
    const float x0 = std::floor(rect.x + 0.5f), x3 = std::floor(rect.x + rect.width + 0.5f);
    const float y0 = std::floor(rect.y + 0.5f), y3 = std::floor(rect.y + rect.height + 0.5f);
    const float xs[4] = {x0, x0 + float(m_LeftBorder), x3 - float(m_RightBorder), x3};
    const float us[4] = {0.0f, float(m_LeftBorder) / tw, 1.0f - float(m_RightBorder) / tw, 1.0f};
    const float ys[4] = {y0, y0 + float(m_BottomBorder), y3 - float(m_TopBorder), y3};
    const float vs[4] = {0.0f, float(m_BottomBorder) / th, 1.0f - float(m_TopBorder) / th, 1.0f};
    const std::uint32_t colour = GUITextureVertexColour(m_Color.r, m_Color.g, m_Color.b, m_Color.a);
    GUITextureVertex vertices[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices[4 * row + column] = {xs[column], ys[row], 0.0f, colour, us[column], vs[row]};
    std::uint16_t indices[54];
    FillNineSliceIndices(indices);
    DrawGUITextureGeometry(device, context, *sheet, -1, vertices, 16, indices, 54);
}

template <class TransferFunction>
void GUITexture::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

DEFINE_FIELD_TRANSFERS(GUITexture, GUIElement, TransferFields)
