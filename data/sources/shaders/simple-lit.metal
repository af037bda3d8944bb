#include <metal_stdlib>
using namespace metal;
struct VGlobals_Type
{
    float4 hlslcc_mtx4x4velta_ObjectToWorld[4];
    float4 hlslcc_mtx4x4velta_MatrixVP[4];
};
struct FGlobals_Type
{
    float4 _WorldSpaceLightPos0;
    float4 _LightColor0;
    float4 _Color;
#ifdef _EMISSION
    float4 _EmissionColor;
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
    float3 normal = VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[0].xyz * input.NORMAL0.xxx;
    normal = VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[1].xyz * input.NORMAL0.yyy + normal;
    output.NORMAL0 = VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[2].xyz * input.NORMAL0.zzz + normal;
    return output;
}
struct Mtl_FragmentIn
{
    float3 NORMAL0 [[ user(NORMAL0) ]] ;
};
struct Mtl_FragmentOut
{
    float4 SV_Target0 [[ color(0) ]];
};
fragment Mtl_FragmentOut xlatMtlFragment(
    constant FGlobals_Type& FGlobals [[ buffer(0) ]],
    Mtl_FragmentIn input [[ stage_in ]])
{
    Mtl_FragmentOut output;
    float diffuse = max(dot(normalize(input.NORMAL0), normalize(FGlobals._WorldSpaceLightPos0.xyz)), 0.0);
    float3 colour = FGlobals._Color.xyz * (0.2 + diffuse * FGlobals._LightColor0.xyz);
#ifdef _EMISSION
    colour = colour + FGlobals._EmissionColor.xyz;
#endif
    output.SV_Target0 = float4(colour, FGlobals._Color.w);
    return output;
}
