#include <metal_stdlib>
using namespace metal;
struct VGlobals_Type
{
    float4x4 velta_ObjectToWorld;
    float4x4 velta_MatrixVP;
    float4x4 velta_GUIClipTextureMatrix;
};
struct Mtl_VertexIn
{
    float4 POSITION0 [[ attribute(0) ]] ;
    float4 COLOR0 [[ attribute(2) ]] ;
    float2 TEXCOORD0 [[ attribute(3) ]] ;
};
struct Mtl_VertexOut
{
    float4 mtl_Position [[ position ]];
    float4 COLOR0 [[ user(COLOR0) ]];
    float2 TEXCOORD0 [[ user(TEXCOORD0) ]];
    float2 TEXCOORD1 [[ user(TEXCOORD1) ]];
};
vertex Mtl_VertexOut xlatMtlMain(
    constant VGlobals_Type& VGlobals [[ buffer(0) ]],
    Mtl_VertexIn input [[ stage_in ]])
{
    Mtl_VertexOut output;
    output.TEXCOORD0 = input.TEXCOORD0;
    output.COLOR0 = input.COLOR0;
    float4 world = VGlobals.velta_ObjectToWorld * input.POSITION0;
    output.TEXCOORD1 = (VGlobals.velta_GUIClipTextureMatrix * world).xy;
    output.mtl_Position = VGlobals.velta_MatrixVP * world;
    return output;
}
struct FGlobals_Type
{
    float4 _Color;
};
struct Mtl_FragmentIn
{
    float4 COLOR0 [[ user(COLOR0) ]] ;
    float2 TEXCOORD0 [[ user(TEXCOORD0) ]] ;
    float2 TEXCOORD1 [[ user(TEXCOORD1) ]] ;
};
struct Mtl_FragmentOut
{
    float4 SV_Target0 [[ color(0) ]];
};
fragment Mtl_FragmentOut xlatMtlFragment(
    constant FGlobals_Type& FGlobals [[ buffer(0) ]],
    Mtl_FragmentIn input [[ stage_in ]],
    sampler sampler_MainTex [[ sampler (0) ]],
    texture2d<float> _MainTex [[ texture(0) ]],
    sampler sampler_GUIClipTexture [[ sampler (1) ]],
    texture2d<float> _GUIClipTexture [[ texture(1) ]])
{
    Mtl_FragmentOut output;
    float4 colour = float4(FGlobals._Color.xyz * input.COLOR0.xyz,
                           FGlobals._Color.w * input.COLOR0.w * _MainTex.sample(sampler_MainTex, input.TEXCOORD0).w);
    colour.w *= _GUIClipTexture.sample(sampler_GUIClipTexture, input.TEXCOORD1).w;
    output.SV_Target0 = colour;
    return output;
}
