#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
layout(std140) uniform VeltaPerDraw
{
    highp mat4 velta_ObjectToWorld;
    highp mat4 velta_MatrixVP;
};
out highp vec3 v_Normal;
out highp vec4 v_World;
void main()
{
    v_Normal = mat3(velta_ObjectToWorld) * in_NORMAL0;
    v_World = velta_ObjectToWorld * in_POSITION0;
    gl_Position = velta_MatrixVP * v_World;
}
#endif
#ifdef FRAGMENT
precision highp float;
layout(std140) uniform VeltaPerMaterial
{
    highp vec4 _Color;
};
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
#ifdef SHADOWS_DEPTH
uniform highp mat4 velta_WorldToShadow0;
uniform highp sampler2DShadow _ShadowMapTexture;
#endif
in highp vec3 v_Normal;
in highp vec4 v_World;
out highp vec4 o_Colour;
void main()
{
    highp float light = max(dot(normalize(v_Normal), normalize(_WorldSpaceLightPos0.xyz)), 0.0);
#ifdef SHADOWS_DEPTH
    highp vec4 coord = velta_WorldToShadow0 * v_World;
    light *= texture(_ShadowMapTexture, coord.xyz / coord.w);
#endif
    o_Colour = vec4(_Color.rgb * (0.3 + 0.7 * light * _LightColor0.rgb), _Color.a);
}
#endif
