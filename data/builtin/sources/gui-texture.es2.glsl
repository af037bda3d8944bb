#version 100
#ifdef VERTEX
attribute highp vec4 in_POSITION0;
attribute lowp vec4 in_COLOR0;
attribute highp vec2 in_TEXCOORD0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
uniform highp vec4 _MainTex_ST;
varying lowp vec4 v_Colour;
varying highp vec2 v_UV;
void main()
{
    v_Colour = in_COLOR0;
    v_UV = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
varying lowp vec4 v_Colour;
varying mediump vec2 v_UV;
// A grey vertex colour (0.5) leaves the texture as it is.
void main() { gl_FragColor = 2.0 * v_Colour * texture2D(_MainTex, v_UV); }
#endif
