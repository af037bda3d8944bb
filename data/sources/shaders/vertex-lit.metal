#include <metal_stdlib>
using namespace metal;
struct VGlobals_Type
{
    float4x4 velta_ObjectToWorld;
    float4x4 velta_MatrixVP;
    float4 _WorldSpaceLightPos0;
    float4 _LightColor0;
    float4 _Color;
};
struct Mtl_VertexIn
{
    float4 POSITION0 [[ attribute(0) ]] ;
    float3 NORMAL0 [[ attribute(1) ]] ;
};
struct Mtl_VertexOut
{
    float4 mtl_Position [[ position ]];
    float4 COLOR0 [[ user(COLOR0) ]];
};
vertex Mtl_VertexOut xlatMtlMain(
    constant VGlobals_Type& VGlobals [[ buffer(0) ]],
    Mtl_VertexIn input [[ stage_in ]])
{
    Mtl_VertexOut output;
    float3 normal = normalize((VGlobals.velta_ObjectToWorld * float4(input.NORMAL0, 0.0)).xyz);
    float diffuse = max(dot(normal, normalize(VGlobals._WorldSpaceLightPos0.xyz)), 0.0);
    output.COLOR0 = float4(VGlobals._Color.xyz * (0.2 + diffuse * VGlobals._LightColor0.xyz), VGlobals._Color.w);
    output.mtl_Position = VGlobals.velta_MatrixVP * (VGlobals.velta_ObjectToWorld * input.POSITION0);
    return output;
}
struct Mtl_FragmentIn
{
    float4 COLOR0 [[ user(COLOR0) ]] ;
};
struct Mtl_FragmentOut
{
    float4 SV_Target0 [[ color(0) ]];
};
fragment Mtl_FragmentOut xlatMtlFragment(
    Mtl_FragmentIn input [[ stage_in ]])
{
    Mtl_FragmentOut output;
    output.SV_Target0 = input.COLOR0;
    return output;
}
