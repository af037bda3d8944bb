#include "Runtime/Camera/CubemapBlend.h"

#include "Runtime/Camera/DeviceMatrixBackup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::uint32_t kHiddenMaterialFlags = 61;

constexpr float kFaceRotation[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

constexpr float kFaceCorners[6][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},
    {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},
    {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};

PPtr<Material> s_Blend, s_Copy, s_Blur;

Material* HiddenMaterial(PPtr<Material>& holder, const char* shaderName)
{
    if (Material* existing = holder)
        return existing;
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateWithShader(shader, kHiddenMaterialFlags);
    holder = PPtr<Material>(material);
    return material;
}

std::int32_t Id(const char* name)
{
    return PropertyIdForName(name);
}

void UnitSquareMatrices(GfxDevice& device, bool flip)
{
    LoadUnitOrthoMatrices(device, -1.0f, 100.0f);
    device.SetProjectionFlip(flip);
}

bool HasMips(const RenderTexture& texture)
{
    return (texture.GetFlags() & RenderTexture::kFlagMipMap) != 0;
}

void SetFilter(RenderTexture& texture, int mode)
{
    texture.GetSettings().m_FilterMode = mode;
    texture.ReapplySamplerSettings();
}

// Draws the masked faces of one level with the material's current values.
void DrawFaces(CubeDrawContext& context, RenderTexture& destination, int level,
               std::uint32_t mask, float& depth)
{
    for (int face = 0; face < 6; ++face)
        if ((mask & (1u << face)) != 0)
        {
            DrawCubeFaceQuad(context, destination, level, face, depth);
            depth -= 1.0f / 65536.0f;
        }
}

void Copy(CubeDrawContext& context, Material& copy, RenderTexture& from, RenderTexture& to,
          float level, int destinationLevel, std::uint32_t mask, float& depth)
{
    copy.SetTexture(Id("_MainTex"), &from);
    copy.SetFloat(Id("_Level"), level);
    context.material = &copy;
    DrawFaces(context, to, destinationLevel, mask, depth);
}
} // namespace

Matrix4x4f CubeFaceViewMatrix(int face, const Vector3f& position)
{
    Matrix4x4f view;
    view.SetIdentity();
    const float (&r)[3][3] = kFaceRotation[face];
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            view(row, column) = r[row][column];
        view(row, 3) = -(r[row][0] * position.x + r[row][1] * position.y +
                             r[row][2] * position.z);
    }
    return view;
}

Vector3f CubeFaceCorner(int face, int corner)
{
    const float (&c)[3] = kFaceCorners[face][corner];
    return Vector3f(c[0], c[1], c[2]);
}

void DrawCubeFaceQuad(CubeDrawContext& context, RenderTexture& destination, int mip, int face,
                      float depth)
{
    GfxDevice& device = *context.device;
    RenderTexture::BindAsRenderTarget(&destination, mip, face, 0, 0);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasTiledGPU || caps.hasHiddenSurfaceRemoval)
    {
        const float red[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        device.ClearTarget(kGfxClearColor, red, 1.0f, 0);
    }
    PassContext* passContext = PassContext::GetGlobal();
    if (context.material == nullptr || passContext == nullptr)
        return;
    context.channels = context.material->SetPass(context.pass, *passContext, 0, 1);
    if (context.channels == -1)
        return;
    device.ImmediateBeginPrimitive(kPrimitiveQuads);
    const struct
    {
        int corner;
        float x, y;
    } order[4] = {{0, 0, 0}, {3, 0, 1}, {2, 1, 1}, {1, 1, 0}};
    for (const auto& vertex : order)
    {
        const Vector3f direction = CubeFaceCorner(face, vertex.corner);
        device.ImmediateSetTexCoordAllUnits(direction.x, direction.y, direction.z);
        device.ImmediateAddVertex(vertex.x, vertex.y, depth);
    }
    device.ImmediateEndAndDraw();
}

bool BlendCubemaps(Texture* a, Texture* b, RenderTexture* destination, float t)
{
    Material* blend = HiddenMaterial(s_Blend, "Hidden/CubeBlend");
    if (blend == nullptr || destination == nullptr)
        return false;
    blend->SetTexture(Id("_TexA"), a);
    blend->SetTexture(Id("_TexB"), b);
    blend->SetFloat(Id("_value"), std::clamp(t, 0.0f, 1.0f));
    CubeDrawContext context;
    context.material = blend;
    context.device = &GetGfxDevice();
    DeviceMatrixBackup backup;
    backup.Save(*context.device);
    const bool flip = context.device->IsProjectionFlipped();
    UnitSquareMatrices(*context.device, destination->NeedsProjectionFlip());
    const bool allLevels = HasMips(*destination) &&
                           (destination->GetFlags() & RenderTexture::kFlagGenerateMips) == 0;
    for (int level = 0; (destination->DataWidth() >> level) > 0; ++level)
    {
        blend->SetFloat(Id("_Level"), float(level));
        for (int face = 0; face < 6; ++face)
            DrawCubeFaceQuad(context, *destination, level, face, 1.0f);
        if (!allLevels)
            break;
    }
    RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
    context.device->SetProjectionFlip(flip);
    backup.Restore();
    return true;
}

int BlurCubemapMips(RenderTexture* a, RenderTexture* b, std::uint32_t options,
                    std::uint32_t faceMask, int first, int last, bool convolve)
{
    if (a == nullptr || b == nullptr)
        return -1;
    Material* copy = HiddenMaterial(s_Copy, "Hidden/CubeCopy");
    Material* blur = HiddenMaterial(s_Blur, "Hidden/CubeBlur");
    if (copy == nullptr || blur == nullptr)
        return -1;
    SetFilter(*a, 0);
    SetFilter(*b, 0);
    CubeDrawContext context;
    context.device = &GetGfxDevice();
    GfxDevice& device = *context.device;
    DeviceMatrixBackup backup;
    backup.Save(device);
    const bool flip = device.IsProjectionFlipped();
    UnitSquareMatrices(device, b->NeedsProjectionFlip());

    float depth = 0.99998474f;
    const int width = a->DataWidth();
    int level = 1;
    int lastSize = width;
    for (; (width >> level) >= 1 && level <= last; ++level)
    {
        const int size = width >> level;
        lastSize = size;
        if (level < first)
        {
            if (a != b && level == first - 1 && (level % 2) == 1 && (options & 1u) == 0)
                Copy(context, *copy, *a, *b, float(level), level, faceMask, depth);
            continue;
        }
        RenderTexture& source = (level % 2) == 1 ? *a : *b;
        RenderTexture& target = (level % 2) == 1 ? *b : *a;
        blur->SetTexture(Id("_MainTex"), &source);
        blur->SetFloat(Id("_Texel"), 1.0f / float(size));
        blur->SetFloat(Id("_Scale"), 1.0f);
        blur->SetFloat(Id("_Radius"), 3.0f);
        blur->SetFloat(Id("_Level"), float(level - 1));
        context.material = blur;
        DrawFaces(context, target, level, faceMask, depth);
    }
    const int reached = level - 1;

    int result = 0;
    if (reached >= 1 && lastSize == 1 && convolve)
    {
        for (int l = 1; l <= reached; ++l)
            if (l < first || (l % 2) == 0)
                Copy(context, *copy, *a, *b, float(l), l, faceMask, depth);
        SetFilter(*b, 2);
        for (int l = 1; (width >> l) >= 1; ++l)
        {
            const int size = width >> l;
            float w = std::pow(1.0f / 6.0f + float(l - 1) / 6.0f, 1.9f);
            float sourceLevel = 7.0f;
            if (size >= 2)
            {
                w *= 2.0f * float(width);
                for (int k = 8; k >= 0; --k)
                {
                    const float p = std::ldexp(1.0f, k);
                    if (w >= p)
                    {
                        sourceLevel = float(k - 1) + (w - p) / (std::ldexp(1.0f, k + 1) - p);
                        break;
                    }
                }
            }
            Copy(context, *copy, *b, *a, sourceLevel, l, faceMask, depth);
        }
        result = (faceMask >> 5) & 1u;
    }
    else if (a != b && HasMips(*a))
    {
        int lastCopied = 0;
        for (int l = std::max(first, 1); l <= std::min(last, reached); ++l)
            if ((l % 2) == 1)
            {
                Copy(context, *copy, *b, *a, float(l), l, faceMask, depth);
                lastCopied = l;
            }
        result = lastCopied != 0 && (width >> lastCopied) == 1 && ((faceMask >> 5) & 1u) != 0;
    }

    RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
    device.SetProjectionFlip(flip);
    backup.Restore();
    if (result == 1)
        SetFilter(*a, 2);
    return result;
}

void ForgetCubemapMaterials()
{
    s_Blend = s_Copy = s_Blur = PPtr<Material>();
}
