#include <metal_stdlib>
using namespace metal;
struct VGlobals_Type
{
    float4x4 velta_ObjectToWorld;
    float4x4 velta_MatrixVP;
};
struct FGlobals_Type
{
    float4 _Color;
    float4 _WorldSpaceLightPos0;
    float4 _LightColor0;
#ifdef SHADOWS_DEPTH
    float4x4 velta_WorldToShadow0;
#endif
};
struct Mtl_VertexIn
{
    float4 POSITION0 [[ attribute(0) ]] ;
    float3 NORMAL0 [[ attribute(1) ]] ;
};
struct Mtl_VertexOut
{
    float4 mtl_Position [[ position ]];
    float3 NORMAL0 [[ user(NORMAL0) ]];
    float4 TEXCOORD0 [[ user(TEXCOORD0) ]];
};
vertex Mtl_VertexOut xlatMtlMain(
    constant VGlobals_Type& VGlobals [[ buffer(0) ]],
    Mtl_VertexIn input [[ stage_in ]])
{
    Mtl_VertexOut output;
    output.NORMAL0 = (VGlobals.velta_ObjectToWorld * float4(input.NORMAL0, 0.0)).xyz;
    output.TEXCOORD0 = VGlobals.velta_ObjectToWorld * input.POSITION0;
    output.mtl_Position = VGlobals.velta_MatrixVP * output.TEXCOORD0;
    return output;
}
struct Mtl_FragmentIn
{
    float3 NORMAL0 [[ user(NORMAL0) ]] ;
    float4 TEXCOORD0 [[ user(TEXCOORD0) ]] ;
};
struct Mtl_FragmentOut
{
    float4 SV_Target0 [[ color(0) ]];
};
fragment Mtl_FragmentOut xlatMtlFragment(
#ifdef SHADOWS_DEPTH
    sampler sampler_ShadowMapTexture [[ sampler (0) ]],
    texture2d<float> _ShadowMapTexture [[ texture(0) ]],
#endif
    constant FGlobals_Type& FGlobals [[ buffer(0) ]],
    Mtl_FragmentIn input [[ stage_in ]])
{
    Mtl_FragmentOut output;
    float light = max(dot(normalize(input.NORMAL0), normalize(FGlobals._WorldSpaceLightPos0.xyz)), 0.0);
#ifdef SHADOWS_DEPTH
    float4 coord = FGlobals.velta_WorldToShadow0 * input.TEXCOORD0;
    float3 shadow = coord.xyz / coord.w;
    float depth = _ShadowMapTexture.sample(sampler_ShadowMapTexture, shadow.xy).x;
    light *= step(depth, shadow.z); // the depth runs reversed, from 1 near to 0 far
#endif
    output.SV_Target0 = float4(FGlobals._Color.xyz * (0.3 + 0.7 * light * FGlobals._LightColor0.xyz), FGlobals._Color.w);
    return output;
}
