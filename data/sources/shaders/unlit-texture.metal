#include <metal_stdlib>
using namespace metal;
struct VGlobals_Type
{
    float4 hlslcc_mtx4x4velta_ObjectToWorld[4];
    float4 hlslcc_mtx4x4velta_MatrixVP[4];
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
    float4 world = input.POSITION0.yyyy * VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[1];
    world = VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[0] * input.POSITION0.xxxx + world;
    world = VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[2] * input.POSITION0.zzzz + world;
    world = VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[3] * input.POSITION0.wwww + world;
    float4 clip = world.yyyy * VGlobals.hlslcc_mtx4x4velta_MatrixVP[1];
    clip = VGlobals.hlslcc_mtx4x4velta_MatrixVP[0] * world.xxxx + clip;
    clip = VGlobals.hlslcc_mtx4x4velta_MatrixVP[2] * world.zzzz + clip;
    output.mtl_Position = VGlobals.hlslcc_mtx4x4velta_MatrixVP[3] * world.wwww + clip;
    output.TEXCOORD0 = input.TEXCOORD0 * VGlobals._MainTex_ST.xy + VGlobals._MainTex_ST.zw;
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
    Mtl_FragmentIn input [[ stage_in ]],
    sampler sampler_MainTex [[ sampler (0) ]],
    texture2d<float> _MainTex [[ texture(0) ]] )
{
    Mtl_FragmentOut output;
    output.SV_Target0 = _MainTex.sample(sampler_MainTex, input.TEXCOORD0.xy);
    return output;
}
