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
    float _DepthSlice;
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
    sampler sampler_MainTex [[ sampler (0) ]],
    texture2d_array<float> _MainTex [[ texture(0) ]])
{
    Mtl_FragmentOut output;
    output.SV_Target0 = _MainTex.sample(sampler_MainTex, float3(input.TEXCOORD0, FGlobals._DepthSlice));
    return output;
}
