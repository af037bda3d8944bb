#version 100
#ifdef VERTEX
attribute highp vec4 in_POSITION0;
attribute highp vec3 in_NORMAL0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
varying highp vec3 v_Normal;
varying highp vec4 v_World;
void main()
{
    v_Normal = mat3(velta_ObjectToWorld[0].xyz, velta_ObjectToWorld[1].xyz, velta_ObjectToWorld[2].xyz) * in_NORMAL0;
    v_World = velta_ObjectToWorld * in_POSITION0;
    gl_Position = velta_MatrixVP * v_World;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
#ifdef SHADOWS_DEPTH
uniform highp mat4 velta_WorldToShadow0;
uniform highp sampler2D _ShadowMapTexture;
#endif
varying highp vec3 v_Normal;
varying highp vec4 v_World;
void main()
{
    highp float light = max(dot(normalize(v_Normal), normalize(_WorldSpaceLightPos0.xyz)), 0.0);
#ifdef SHADOWS_DEPTH
    highp vec4 coord = velta_WorldToShadow0 * v_World;
    highp vec3 shadow = coord.xyz / coord.w;
    light *= step(shadow.z, texture2D(_ShadowMapTexture, shadow.xy).r);
#endif
    gl_FragColor = vec4(_Color.rgb * (0.3 + 0.7 * light * _LightColor0.rgb), _Color.a);
}
#endif
