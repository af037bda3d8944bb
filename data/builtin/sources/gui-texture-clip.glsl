#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
uniform highp mat4 velta_GUIClipTextureMatrix;
out lowp vec4 v_Colour;
out highp vec2 v_UV;
out highp vec2 v_ClipUV;
void main()
{
    highp vec4 world = velta_ObjectToWorld * in_POSITION0;
    v_Colour = in_COLOR0;
    v_UV = in_TEXCOORD0;
    v_ClipUV = (velta_GUIClipTextureMatrix * world).xy;
    gl_Position = velta_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
uniform highp vec4 _Color;
in lowp vec4 v_Colour;
in highp vec2 v_UV;
in highp vec2 v_ClipUV;
out highp vec4 o_Colour;
void main()
{
    highp vec4 colour = texture(_MainTex, v_UV) * v_Colour;
    colour.a *= texture(_GUIClipTexture, v_ClipUV).a;
    o_Colour = colour;
}
#endif
