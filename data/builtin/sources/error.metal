#include <metal_stdlib>
using namespace metal;
struct VGlobals_Type
{
    float4 hlslcc_mtx4x4velta_ObjectToWorld[4];
    float4 hlslcc_mtx4x4velta_MatrixVP[4];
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
    float4 world = input.POSITION0.yyyy * VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[1];
    world = VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[0] * input.POSITION0.xxxx + world;
    world = VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[2] * input.POSITION0.zzzz + world;
    world = VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[3] * input.POSITION0.wwww + world;
    float4 clip = world.yyyy * VGlobals.hlslcc_mtx4x4velta_MatrixVP[1];
    clip = VGlobals.hlslcc_mtx4x4velta_MatrixVP[0] * world.xxxx + clip;
    clip = VGlobals.hlslcc_mtx4x4velta_MatrixVP[2] * world.zzzz + clip;
    output.mtl_Position = VGlobals.hlslcc_mtx4x4velta_MatrixVP[3] * world.wwww + clip;
    return output;
}
struct Mtl_FragmentOut
{
    float4 SV_Target0 [[ color(0) ]];
};
fragment Mtl_FragmentOut xlatMtlFragment()
{
    Mtl_FragmentOut output;
    output.SV_Target0 = float4(1.0, 0.0, 1.0, 1.0);
    return output;
}
