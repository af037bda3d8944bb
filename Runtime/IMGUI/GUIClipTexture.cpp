#include "Runtime/IMGUI/GUIClipTexture.h"

#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr std::uint32_t kBuiltinMaterialHideFlags = 61;
constexpr int kClipTextureSize = 16;

PPtr<Texture2D> s_ClipTexture;
PPtr<Material> s_ClipMaterial;
PPtr<Material> s_ClipTextMaterial;

Material* ClipMaterial(PPtr<Material>& cache, const char* shaderName)
{
    if (Material* existing = cache)
        return existing;
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateWithShader(shader, kBuiltinMaterialHideFlags);
    cache = PPtr<Material>(material);
    EnsureGUIClipTexture();
    return material;
}

std::uint8_t ToByte(float value)
{
    return std::uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}
} // namespace

Matrix4x4f GUIClipTextureMatrixFor(const Rectf& rect, const Matrix4x4f& frameMatrix)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float sx = rect.width > 0 ? 0.875f / rect.width : inf;
    const float sy = rect.height > 0 ? 0.875f / rect.height : inf;
    Matrix4x4f m;
    m.SetIdentity();
    m(0, 0) = sx;
    m(1, 1) = sy;
    m(2, 2) = 0;
    // An empty rect keeps its infinite scale: no 0 x infinity from an origin at 0.
    m(0, 3) = 0.0625f - (rect.x != 0 ? rect.x * sx : 0.0f);
    m(1, 3) = 0.0625f - (rect.y != 0 ? rect.y * sy : 0.0f);
    m(2, 3) = 1.0f;
    m(3, 3) = 1.0f;
    return frameMatrix == Matrix4x4f::identity ? m : m * frameMatrix;
}

void SetGUIClipTextureMatrix(const Rectf& rect, const Matrix4x4f& frameMatrix)
{
    if (GfxDevice* device = GetGfxDevicePointer())
        device->GetBuiltinParamValues().SetMatrixParam(kShaderMatGUIClip,
                                                       GUIClipTextureMatrixFor(rect, frameMatrix));
}

void SetGUIProjection(const Matrix4x4f& matrix, float left, float right, float bottom, float top)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    Matrix4x4f ortho;
    ortho.SetOrtho(left, right, bottom, top, -1.0f, 100.0f);
    device->StoreProjectionMatrix(ortho * matrix);
    device->StoreViewMatrix(Matrix4x4f::identity);
}

Texture2D* CreateGUIHelperTexture(const char* name, int size, int format,
                                  const std::vector<ColorRGBA32>& texels)
{
    auto* texture = static_cast<Texture2D*>(
        ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    texture->SetName(name);
    texture->SetHideFlags(kBuiltinMaterialHideFlags);
    if (!texture->InitStorage(size, size, format, 0, 1, 1))
        return nullptr;
    texture->SetPixels32(0, texels.data(), int(texels.size()));
    texture->GetSettings().m_FilterMode = 0;
    texture->GetSettings().m_WrapMode = 1;
    texture->Apply(false, false);
    return texture;
}

Texture2D* EnsureGUIClipTexture()
{
    if (Texture2D* existing = s_ClipTexture)
        return existing;
    std::vector<ColorRGBA32> texels;
    for (int y = 0; y < kClipTextureSize; ++y)
        for (int x = 0; x < kClipTextureSize; ++x)
        {
            const bool inside =
                x > 0 && x < kClipTextureSize - 1 && y > 0 && y < kClipTextureSize - 1;
            texels.push_back(ColorRGBA32(255, 255, 255, inside ? 255 : 0));
        }
    Texture2D* texture =
        CreateGUIHelperTexture("VeltaGUIClip", kClipTextureSize, kTexFormatAlpha8, texels);
    if (texture == nullptr)
        return nullptr;
    s_ClipTexture = PPtr<Texture2D>(texture);
    if (PassContext* context = PassContext::GetGlobal())
        if (context->properties != nullptr)
        {
            TextureEnvironment environment;
            environment.textureID = TextureID(texture->GetTexID());
            environment.dimension = kTexDim2D;
            context->properties->SetTextureValue(PropertyIdForName("_GUIClipTexture"), environment);
        }
    return texture;
}

Material* GetGUIClipMaterial()
{
    return ClipMaterial(s_ClipMaterial, "Hidden/Internal-GUITextureClip");
}

Material* GetGUIClipTextMaterial()
{
    return ClipMaterial(s_ClipTextMaterial, "Hidden/Internal-GUITextureClipText");
}

void ForgetGUIClipResources()
{
    s_ClipTexture = PPtr<Texture2D>();
    s_ClipMaterial = PPtr<Material>();
    s_ClipTextMaterial = PPtr<Material>();
}

void DrawGUIImage(const Rectf& rect, Texture* texture, const ColorRGBA& colour, float left,
                  float right, float top, float bottom)
{
    const ColorRGBA32 bytes(ToByte(colour.r), ToByte(colour.g), ToByte(colour.b), ToByte(colour.a));
    DrawGUITexture(rect, texture, Rectf{0, 0, 1, 1}, int(left), int(right), int(top), int(bottom),
                   bytes, 1.0f, GetGUIClipMaterial(), -1);
}

void DrawGUIText(const IGUITextBlock& text, const Rectf& rect, const ColorRGBA& colour)
{
    Material* material = GetGUIClipTextMaterial();
    GfxDevice* device = GetGfxDevicePointer();
    PassContext* context = PassContext::GetGlobal();
    if (material == nullptr || device == nullptr || context == nullptr)
        return;
    material->SetColor(PropertyIdForName("_Color"),
                       Vector4f(colour.r, colour.g, colour.b, colour.a));
    if (Texture* fontTexture = text.GetFontTexture())
        material->SetTexture(PropertyIdForName("_MainTex"), fontTexture);
    const Matrix4x4f view = device->FetchViewMatrix();
    const Matrix4x4f world = device->FetchWorldMatrix();
    const Vector2f offset = text.GetTextOffset(rect);
    Matrix4x4f translation;
    translation.SetIdentity();
    translation(0, 3) = offset.x;
    translation(1, 3) = offset.y;
    device->StoreViewMatrix(translation);
    const int passCount = material->GetPassCount();
    for (int pass = 0; pass < passCount; ++pass)
        if (material->SetPass(pass, *context, 0, 0) != -1)
            text.DrawMesh(*device);
    device->StoreViewMatrix(view);
    device->StoreWorldMatrix(world);
}
