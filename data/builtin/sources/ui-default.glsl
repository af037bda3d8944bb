#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
uniform highp vec4 _Color;
out lowp vec4 v_Colour;
out highp vec2 v_UV;
out highp vec4 v_World;
void main()
{
    v_World = velta_ObjectToWorld * in_POSITION0;
    v_Colour = in_COLOR0 * _Color;
    v_UV = in_TEXCOORD0;
    gl_Position = velta_MatrixVP * v_World;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _AlphaTex;
uniform highp vec4 _TextureSampleAdd;
uniform highp float _UseClipRect;
uniform highp vec4 _ClipRect;
in lowp vec4 v_Colour;
in highp vec2 v_UV;
in highp vec4 v_World;
out highp vec4 o_Colour;
void main()
{
    highp vec4 colour = (vec4(texture(_MainTex, v_UV).rgb, texture(_MainTex, v_UV).a) + _TextureSampleAdd) * v_Colour;
    if (_UseClipRect > 0.5)
    {
        highp vec2 inside = step(_ClipRect.xy, v_World.xy) * step(v_World.xy, _ClipRect.zw);
        colour.a *= inside.x * inside.y;
    }
    o_Colour = colour;
}
#endif
