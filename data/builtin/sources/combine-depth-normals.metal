#include <metal_stdlib>
using namespace metal;
struct VGlobals_Type
{
    float4x4 velta_ObjectToWorld;
    float4x4 velta_MatrixVP;
    float4 _MainTex_ST;
};
struct Mtl_VertexIn
{
    float4 POSITION0 [[ attribute(0) ]] ;
    float2 TEXCOORD0 [[ attribute(3) ]] ;
};
struct Mtl_VertexOut
{
    float4 mtl_Position [[ position ]];
    float2 TEXCOORD0 [[ user(TEXCOORD0) ]];
};
vertex Mtl_VertexOut xlatMtlMain(
    constant VGlobals_Type& VGlobals [[ buffer(0) ]],
    Mtl_VertexIn input [[ stage_in ]])
{
    Mtl_VertexOut output;
    output.TEXCOORD0 = input.TEXCOORD0 * VGlobals._MainTex_ST.xy + VGlobals._MainTex_ST.zw;
    output.mtl_Position = VGlobals.velta_MatrixVP * (VGlobals.velta_ObjectToWorld * input.POSITION0);
    return output;
}
struct FGlobals_Type
{
    float4x4 velta_WorldToCamera;
    float4 _ZBufferParams;
};
struct Mtl_FragmentIn
{
    float2 TEXCOORD0 [[ user(TEXCOORD0) ]] ;
};
struct Mtl_FragmentOut
{
    float4 SV_Target0 [[ color(0) ]];
};
fragment Mtl_FragmentOut xlatMtlFragment(
    constant FGlobals_Type& FGlobals [[ buffer(0) ]],
    Mtl_FragmentIn input [[ stage_in ]],
    sampler sampler_CameraDepthTexture [[ sampler (0) ]],
    texture2d<float> _CameraDepthTexture [[ texture(0) ]],
    sampler sampler_CameraGBufferTexture2 [[ sampler (1) ]],
    texture2d<float> _CameraGBufferTexture2 [[ texture(1) ]])
{
    Mtl_FragmentOut output;
    // View-space normal in stereographic form in xy, linear 0..1 depth in zw (8.8 fixed point).
    float depth = _CameraDepthTexture.sample(sampler_CameraDepthTexture, input.TEXCOORD0).x;
    float linearDepth = 1.0 / (FGlobals._ZBufferParams.x * depth + FGlobals._ZBufferParams.y);
    float3 worldNormal = _CameraGBufferTexture2.sample(sampler_CameraGBufferTexture2, input.TEXCOORD0).xyz * 2.0 - 1.0;
    float3 viewNormal = (FGlobals.velta_WorldToCamera * float4(worldNormal, 0.0)).xyz;
    float scale = 1.7777;
    float2 encoded = viewNormal.xy / (viewNormal.z + 1.0);
    encoded /= scale;
    encoded = encoded * 0.5 + 0.5;
    float2 depthParts = float2(1.0, 255.0) * clamp(linearDepth, 0.0, 1.0);
    depthParts = fract(depthParts);
    depthParts.x -= depthParts.y / 255.0;
    output.SV_Target0 = float4(encoded, depthParts);
    return output;
}
