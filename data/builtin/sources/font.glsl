#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
uniform highp vec4 _MainTex_ST;
out lowp vec4 v_Colour;
out highp vec2 v_UV;
void main()
{
    v_Colour = in_COLOR0;
    v_UV = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
uniform lowp vec4 _Color;
in lowp vec4 v_Colour;
in highp vec2 v_UV;
out highp vec4 o_Colour;
// The glyph texture holds coverage in alpha; the vertex colour and _Color tint the text.
void main()
{
    lowp vec4 tint = v_Colour * _Color;
    o_Colour = vec4(tint.rgb, tint.a * texture(_MainTex, v_UV).a);
}
#endif
