#include <metal_stdlib>
using namespace metal;
struct VGlobals_Type
{
    float4x4 velta_ObjectToWorld;
    float4x4 velta_MatrixVP;
};
struct Mtl_VertexIn
{
    float4 POSITION0 [[ attribute(0) ]] ;
};
struct Mtl_VertexOut
{
    float4 mtl_Position [[ position ]];
};
vertex Mtl_VertexOut xlatMtlMain(
    constant VGlobals_Type& VGlobals [[ buffer(0) ]],
    Mtl_VertexIn input [[ stage_in ]])
{
    Mtl_VertexOut output;
    output.mtl_Position = VGlobals.velta_MatrixVP * (VGlobals.velta_ObjectToWorld * input.POSITION0);
    return output;
}
struct FGlobals_Type
{
    float4x4 _CameraClipToWorld;
    float4x4 velta_WorldToLight;
    float4 _LightPos;
    float4 _LightDir;
    float4 _LightColor;
};
struct Mtl_FragmentIn
{
    float4 mtl_Position [[ position ]];
};
struct Mtl_FragmentOut
{
    float4 SV_Target0 [[ color(0) ]];
};
fragment Mtl_FragmentOut xlatMtlFragment(
    constant FGlobals_Type& FGlobals [[ buffer(0) ]],
    Mtl_FragmentIn input [[ stage_in ]],
    sampler sampler_CameraGBufferTexture0 [[ sampler (0) ]],
    texture2d<float> _CameraGBufferTexture0 [[ texture(0) ]],
    sampler sampler_CameraGBufferTexture2 [[ sampler (1) ]],
    texture2d<float> _CameraGBufferTexture2 [[ texture(1) ]],
    sampler sampler_CameraDepthTexture [[ sampler (2) ]],
    texture2d<float> _CameraDepthTexture [[ texture(2) ]],
    sampler sampler_LightTextureB0 [[ sampler (3) ]],
    texture2d<float> _LightTextureB0 [[ texture(3) ]],
    sampler sampler_LightTexture0 [[ sampler (4) ]],
    texture2d<float> _LightTexture0 [[ texture(4) ]])
{
    Mtl_FragmentOut output;
    const uint2 pixel = uint2(input.mtl_Position.xy);
    const float3 albedo = _CameraGBufferTexture0.read(pixel).rgb;
    const float3 normal = normalize(_CameraGBufferTexture2.read(pixel).xyz * 2.0 - 1.0);
#ifdef DIRECTIONAL
    const float3 toLight = -FGlobals._LightDir.xyz;
    float attenuation = 1.0;
#else
    // The world position of the pixel, rebuilt from the G-buffer's depth (rows run top down).
    const float2 size = float2(_CameraDepthTexture.get_width(), _CameraDepthTexture.get_height());
    float2 ndc = (float2(pixel) + 0.5) / size * 2.0 - 1.0;
    ndc.y = -ndc.y;
    const float4 clip = FGlobals._CameraClipToWorld * float4(ndc, _CameraDepthTexture.read(pixel).r * 2.0 - 1.0, 1.0);
    const float3 world = clip.xyz / clip.w;
    const float3 offset = FGlobals._LightPos.xyz - world;
    const float distanceSquared = dot(offset, offset) * FGlobals._LightPos.w;
    const float3 toLight = offset;
    float attenuation = 0.0;
    // The falloff texture holds its curve in red (16-bit, alpha 1) or in alpha (8-bit, red 0).
    const float4 falloff = _LightTextureB0.sample(sampler_LightTextureB0, float2(distanceSquared, 0.5));
    attenuation = distanceSquared < 1.0 ? (falloff.a < 1.0 ? falloff.a : (falloff.r > 0.0 ? falloff.r : 1.0)) : 0.0;
#endif
#ifdef SPOT
    const float4 cookie = FGlobals.velta_WorldToLight * float4(world, 1.0);
    attenuation *= cookie.w > 0.0 ? _LightTexture0.sample(sampler_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    const float lit = max(dot(normal, normalize(toLight)), 0.0) * attenuation;
    output.SV_Target0 = float4(albedo * FGlobals._LightColor.rgb * lit, 1.0);
    return output;
}
