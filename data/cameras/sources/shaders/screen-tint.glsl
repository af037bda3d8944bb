#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
uniform highp vec4 _MainTex_ST;
out highp vec2 v_UV;
void main()
{
    v_UV = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _MainTex;
uniform lowp vec4 _TintColor;
in highp vec2 v_UV;
out highp vec4 o_Colour;
// The left quarter of the image turns to the tint's shades of its brightness; the rest is copied.
void main()
{
    vec4 colour = texture(_MainTex, v_UV);
    float brightness = dot(colour.rgb, vec3(0.3, 0.59, 0.11));
    float inBand = step(v_UV.x, 0.25);
    colour.rgb = mix(colour.rgb, brightness * _TintColor.rgb, inBand * _TintColor.a);
    o_Colour = colour;
}
#endif
