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
#ifdef _EMISSION
    float4 _EmissionColor;
#endif
    float4 _WorldSpaceLightPos0;
    float4 _LightColor0;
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
    output.NORMAL0 = (VGlobals.velta_ObjectToWorld * float4(input.NORMAL0, 0.0)).xyz;
    output.mtl_Position = VGlobals.velta_MatrixVP * (VGlobals.velta_ObjectToWorld * input.POSITION0);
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
    colour += FGlobals._EmissionColor.xyz;
#endif
    output.SV_Target0 = float4(colour, FGlobals._Color.w);
    return output;
}
