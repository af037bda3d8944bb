#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// The program bytes of one entry function of a Metal text: {source offset, name, text}.
inline std::string MetalProgramBytes(const char* entry, const char* source)
{
    const std::uint32_t offset = static_cast<std::uint32_t>(4 + std::strlen(entry) + 1);
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &offset, 4);
    bytes += entry;
    bytes += '\0';
    bytes += source;
    return bytes;
}

// Metal sub-programs as the shader compiler writes them: a vertex-coloured shader and a shader
// sampling _MainTex (entries "xlatMtlMain" and "xlatMtlFragment"), each moved by
// velta_ObjectToWorld (the coloured one then placed by velta_MatrixVP).
inline const char* const kColourMetal = R"(#include <metal_stdlib>
using namespace metal;
struct VGlobals_Type
{
    float4 hlslcc_mtx4x4velta_ObjectToWorld[4];
    float4 hlslcc_mtx4x4velta_MatrixVP[4];
};
struct Mtl_VertexIn
{
    float4 POSITION0 [[ attribute(0) ]] ;
    float4 COLOR0 [[ attribute(1) ]] ;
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
    float4 u_xlat0;
    u_xlat0 = input.POSITION0.yyyy * VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[1];
    u_xlat0 = VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[0] * input.POSITION0.xxxx + u_xlat0;
    u_xlat0 = VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[2] * input.POSITION0.zzzz + u_xlat0;
    u_xlat0 = VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[3] * input.POSITION0.wwww + u_xlat0;
    float4 u_xlat1 = u_xlat0.yyyy * VGlobals.hlslcc_mtx4x4velta_MatrixVP[1];
    u_xlat1 = VGlobals.hlslcc_mtx4x4velta_MatrixVP[0] * u_xlat0.xxxx + u_xlat1;
    u_xlat1 = VGlobals.hlslcc_mtx4x4velta_MatrixVP[2] * u_xlat0.zzzz + u_xlat1;
    output.mtl_Position = VGlobals.hlslcc_mtx4x4velta_MatrixVP[3] * u_xlat0.wwww + u_xlat1;
    output.COLOR0 = input.COLOR0;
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
)";

// The vertex-coloured program in GLSL for the GL ES device, to draw the same scenes there.
inline const char* const kColourGlsl = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
out vec4 v_Colour;
uniform mat4 velta_ObjectToWorld;
uniform mat4 velta_MatrixVP;
void main() { v_Colour = in_COLOR0; gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0); }
#endif
#ifdef FRAGMENT
in vec4 v_Colour;
out vec4 o_Colour;
void main() { o_Colour = v_Colour; }
#endif
)";
