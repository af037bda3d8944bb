#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
out lowp vec4 v_Colour;
out highp vec2 v_UV;
void main()
{
    v_Colour = in_COLOR0;
    v_UV = in_TEXCOORD0;
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _FlareTexture;
in lowp vec4 v_Colour;
in highp vec2 v_UV;
out highp vec4 o_Colour;
// The element colour (with the brightness and fade) tints the glow, which adds to the scene.
void main() { o_Colour = v_Colour * texture(_FlareTexture, v_UV); }
#endif
