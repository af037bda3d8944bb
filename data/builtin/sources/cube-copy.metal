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
    float3 TEXCOORD0 [[ attribute(3) ]] ;
};
struct Mtl_VertexOut
{
    float4 mtl_Position [[ position ]];
    float3 TEXCOORD0 [[ user(TEXCOORD0) ]];
};
vertex Mtl_VertexOut xlatMtlMain(
    constant VGlobals_Type& VGlobals [[ buffer(0) ]],
    Mtl_VertexIn input [[ stage_in ]])
{
    Mtl_VertexOut output;
    output.TEXCOORD0 = input.TEXCOORD0;
    output.mtl_Position = VGlobals.velta_MatrixVP * (VGlobals.velta_ObjectToWorld * input.POSITION0);
    return output;
}
struct FGlobals_Type
{
    float _Level;
};
struct Mtl_FragmentIn
{
    float3 TEXCOORD0 [[ user(TEXCOORD0) ]] ;
};
struct Mtl_FragmentOut
{
    float4 SV_Target0 [[ color(0) ]];
};
fragment Mtl_FragmentOut xlatMtlFragment(
    constant FGlobals_Type& FGlobals [[ buffer(0) ]],
    Mtl_FragmentIn input [[ stage_in ]],
    sampler sampler_MainTex [[ sampler (0) ]],
    texturecube<float> _MainTex [[ texture(0) ]])
{
    Mtl_FragmentOut output;
    output.SV_Target0 = _MainTex.sample(sampler_MainTex, input.TEXCOORD0, level(FGlobals._Level));
    return output;
}
