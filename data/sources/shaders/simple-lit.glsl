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
void main()
{
    v_Normal = mat3(velta_ObjectToWorld) * in_NORMAL0;
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
precision highp float;
layout(std140) uniform VeltaPerMaterial
{
    highp vec4 _Color;
#ifdef _EMISSION
    highp vec4 _EmissionColor;
#endif
};
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
in highp vec3 v_Normal;
out highp vec4 o_Colour;
void main()
{
    highp float diffuse = max(dot(normalize(v_Normal), normalize(_WorldSpaceLightPos0.xyz)), 0.0);
    highp vec3 colour = _Color.rgb * (0.2 + diffuse * _LightColor0.rgb);
#ifdef _EMISSION
    colour += _EmissionColor.rgb;
#endif
    o_Colour = vec4(colour, _Color.a);
}
#endif
