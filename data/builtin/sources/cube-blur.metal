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
    float _Texel;
    float _Level;
    float _Scale;
    float _Radius;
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
    // A box of (2r + 1)^2 taps in the plane across the lookup direction, one texel of the
    // source level apart.
    float3 direction = normalize(input.TEXCOORD0);
    float3 helper = abs(direction.y) < 0.999 ? float3(0.0, 1.0, 0.0) : float3(1.0, 0.0, 0.0);
    float3 across = normalize(cross(helper, direction));
    float3 up = cross(direction, across);
    float stepSize = 2.0 * FGlobals._Texel * FGlobals._Scale;
    int radius = int(FGlobals._Radius);
    float4 sum = float4(0.0);
    float count = 0.0;
    for (int i = -radius; i <= radius; ++i)
    {
        for (int j = -radius; j <= radius; ++j)
        {
            float3 tap = direction + (float(i) * across + float(j) * up) * stepSize;
            sum += _MainTex.sample(sampler_MainTex, tap, level(FGlobals._Level));
            count += 1.0;
        }
    }
    output.SV_Target0 = sum / max(count, 1.0);
    return output;
}
