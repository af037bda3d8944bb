#version 100
#ifdef VERTEX
attribute highp vec4 in_POSITION0;
attribute lowp vec4 in_COLOR0;
attribute highp vec2 in_TEXCOORD0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
varying lowp vec4 v_Colour;
varying highp vec2 v_UV;
void main()
{
    v_Colour = in_COLOR0;
    v_UV = in_TEXCOORD0;
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _FlareTexture;
varying lowp vec4 v_Colour;
varying mediump vec2 v_UV;
// The element colour (with the brightness and fade) tints the glow, which adds to the scene.
void main() { gl_FragColor = v_Colour * texture2D(_FlareTexture, v_UV); }
#endif
