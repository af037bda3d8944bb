#include "Runtime/GI/ForwardBaseLights.h"

#include "Runtime/GI/SharedLightData.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
// The light keywords, in the order of the built-in keyword table: SPOT, DIRECTIONAL,
// DIRECTIONAL_COOKIE, POINT, POINT_COOKIE.
void SetLightKeywords(const SharedLightData* light, PassContext& context)
{
    static const int kKeywords[5] = {ShaderKeyword::Create("SPOT"), ShaderKeyword::Create("DIRECTIONAL"),
                                     ShaderKeyword::Create("DIRECTIONAL_COOKIE"),
                                     ShaderKeyword::Create("POINT"), ShaderKeyword::Create("POINT_COOKIE")};
    for (int keyword : kKeywords)
        context.keywords.Disable(keyword);
    if (light == nullptr)
        return;
    const bool cookie = light->m_Cookie != 0;
    if (light->m_Type == kLightPoint)
        context.keywords.Enable(kKeywords[cookie ? 4 : 3]);
    else if (light->m_Type == kLightDirectional)
        context.keywords.Enable(kKeywords[cookie ? 2 : 1]);
    else if (light->m_Type == kLightSpot)
        context.keywords.Enable(kKeywords[0]);
}
} // namespace

void SetupForwardBaseMainLight(const SharedLightData* mainLight, PassContext& context)
{
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    SetLightKeywords(mainLight, context);
    if (mainLight == nullptr)
    {
        values.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(0, 0, 0, 0));
        values.SetVectorParam(kShaderVecLightColor0Forward, Vector4f(0, 0, 0, 0));
        return;
    }
    const Vector3f towards = -mainLight->GetDirection();
    values.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(towards.x, towards.y, towards.z, 0));
    const float* colour = mainLight->m_FinalColor;
    values.SetVectorParam(kShaderVecLightColor0Forward, Vector4f(colour[0], colour[1], colour[2], colour[3]));
}
