#version 100
#ifdef VERTEX
attribute highp vec4 in_POSITION0;
attribute lowp vec4 in_COLOR0;
attribute highp vec2 in_TEXCOORD0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
uniform highp mat4 velta_GUIClipTextureMatrix;
varying lowp vec4 v_Colour;
varying highp vec2 v_UV;
varying highp vec2 v_ClipUV;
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
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
uniform mediump vec4 _Color;
varying lowp vec4 v_Colour;
varying mediump vec2 v_UV;
varying mediump vec2 v_ClipUV;
void main()
{
    mediump vec4 colour = texture2D(_MainTex, v_UV) * v_Colour;
    colour.a *= texture2D(_GUIClipTexture, v_ClipUV).a;
    gl_FragColor = colour;
}
#endif
