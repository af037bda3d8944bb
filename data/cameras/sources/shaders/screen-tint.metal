#include <metal_stdlib>
using namespace metal;
struct VGlobals_Type
{
    float4x4 velta_ObjectToWorld;
    float4x4 velta_MatrixVP;
    float4 _MainTex_ST;
};
struct FGlobals_Type
{
    float4 _TintColor;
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
    sampler sampler_MainTex [[ sampler (0) ]],
    texture2d<float> _MainTex [[ texture(0) ]])
{
    Mtl_FragmentOut output;
    // The left quarter of the image turns to the tint's shades of its brightness; the rest is copied.
    float4 colour = _MainTex.sample(sampler_MainTex, input.TEXCOORD0);
    float brightness = dot(colour.rgb, float3(0.3, 0.59, 0.11));
    float inBand = step(input.TEXCOORD0.x, 0.25);
    colour.rgb = mix(colour.rgb, brightness * FGlobals._TintColor.rgb, inBand * FGlobals._TintColor.a);
    output.SV_Target0 = colour;
    return output;
}
