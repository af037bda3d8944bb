#include "Runtime/Shadows/ShadowReceiver.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shadows/ShadowCullData.h"
#include "Runtime/Shadows/ShadowFade.h"
#include "Runtime/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>

namespace
{
void SetVector(BuiltinShaderParamValues& values, const char* name, const Vector4f& value)
{
    int index = -1;
    if (FindBuiltinVectorParam(name, &index))
        values.SetVectorParam(index, value);
}

void SetSingleCascadeKeyword(PassContext& context, bool on);

float FirstColumnLength(const Matrix4x4f& m)
{
    return Magnitude(Vector3f(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0))) + 0.000001f;
}
} // namespace

ShadowMapRecord MakeShadowMapRecord(const ShadowMapJobHeader& header, RenderTexture* texture)
{
    ShadowMapRecord record;
    record.texture = texture;
    std::copy(header.worldToShadow, header.worldToShadow + 4, record.worldToShadow);
    std::copy(header.splitSpheres, header.splitSpheres + 4, record.splitSpheres);
    std::copy(header.splitDistances, header.splitDistances + 5, record.splitDistances);
    record.cascadeCount = header.cascadeCount;
    return record;
}

void SetShadowReceiverConstants(const ShadowMapRecord& record, const ShadowCullData& cullData,
                                float shadowStrength, GfxDevice& device, PassContext& context)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (int k = 0; k < 4; ++k)
        values.SetMatrixParam(kShaderMatWorldToShadow0 + k, record.worldToShadow[k]);
    const float* d = record.splitDistances;
    SetVector(values, "_LightSplitsNear", Vector4f(d[0], d[1], d[2], d[3]));
    SetVector(values, "_LightSplitsFar", Vector4f(d[1], d[2], d[3], d[4]));
    const char* sphereNames[4] = {"velta_ShadowSplitSpheres0", "velta_ShadowSplitSpheres1",
                                  "velta_ShadowSplitSpheres2", "velta_ShadowSplitSpheres3"};
    for (int k = 0; k < 4; ++k)
        SetVector(values, sphereNames[k], record.splitSpheres[k]);
    const Vector4f* s = record.splitSpheres;
    SetVector(values, "velta_ShadowSplitSqRadii", Vector4f(s[0].w, s[1].w, s[2].w, s[3].w));
    const float l0 = FirstColumnLength(record.worldToShadow[0]);
    SetVector(values, "velta_ShadowCascadeScales",
              Vector4f(1.0f, l0 / FirstColumnLength(record.worldToShadow[1]),
                       l0 / FirstColumnLength(record.worldToShadow[2]),
                       l0 / FirstColumnLength(record.worldToShadow[3])));

    Vector4f centerAndType;
    float shadowDistance = 0.0f;
    float fadeDistance = 0.0f;
    GetShadowFadeParameters(cullData, centerAndType, shadowDistance, fadeDistance);
    SetVector(values, "velta_ShadowFadeCenterAndType", centerAndType);
    SetVector(values, "_LightShadowData",
              ComputeShadowFade(shadowStrength, shadowDistance, fadeDistance, cullData.farClip));

    if (context.properties != nullptr && record.texture != nullptr)
    {
        TextureEnvironment environment;
        environment.textureID = record.texture->GetTexID();
        environment.dimension = kTexDim2D;
        context.properties->SetTextureValue(PropertyIdForName("_ShadowMapTexture"), environment);
    }
    SetSingleCascadeKeyword(context, record.cascadeCount < 2);
}

namespace
{
struct ShadowKeywordIndices
{
    int depth, screen, cube, soft, splitSpheres, singleCascade;
};

const ShadowKeywordIndices& ShadowKeywords()
{
    static const ShadowKeywordIndices indices{
        ShaderKeyword::Create("SHADOWS_DEPTH"),         ShaderKeyword::Create("SHADOWS_SCREEN"),
        ShaderKeyword::Create("SHADOWS_CUBE"),          ShaderKeyword::Create("SHADOWS_SOFT"),
        ShaderKeyword::Create("SHADOWS_SPLIT_SPHERES"), ShaderKeyword::Create("SHADOWS_SINGLE_CASCADE")};
    return indices;
}

void SetKeyword(PassContext& context, int index, bool on)
{
    if (on)
        context.keywords.Enable(index);
    else
        context.keywords.Disable(index);
}
} // namespace

void SetShadowKeywords(PassContext& context, std::int32_t lightType, std::int32_t shadowType,
                       std::int32_t projectionMode, bool screenSpace, bool softAllowed)
{
    const ShadowKeywordIndices& k = ShadowKeywords();
    SetKeyword(context, k.soft, shadowType == 2 && softAllowed);
    SetKeyword(context, k.splitSpheres, projectionMode == kShadowProjectionStableFit &&
                                            shadowType != 0 && lightType == 1);
    SetKeyword(context, k.depth, false);
    SetKeyword(context, k.screen, false);
    SetKeyword(context, k.cube, false);
    SetKeyword(context, screenSpace ? k.screen : lightType == 2 ? k.cube : k.depth, true);
}

void ClearShadowKeywords(PassContext& context)
{
    const ShadowKeywordIndices& k = ShadowKeywords();
    for (int index : {k.depth, k.screen, k.cube, k.soft, k.splitSpheres, k.singleCascade})
        SetKeyword(context, index, false);
}

namespace
{
void SetSingleCascadeKeyword(PassContext& context, bool on)
{
    SetKeyword(context, ShadowKeywords().singleCascade, on);
}
} // namespace
