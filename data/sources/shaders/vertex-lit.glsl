#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
layout(std140) uniform VeltaPerDraw
{
    highp mat4 velta_ObjectToWorld;
    highp mat4 velta_MatrixVP;
};
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
layout(std140) uniform VeltaPerMaterial
{
    highp vec4 _Color;
};
out highp vec4 v_Colour;
void main()
{
    highp vec3 normal = normalize(mat3(velta_ObjectToWorld) * in_NORMAL0);
    highp float diffuse = max(dot(normal, normalize(_WorldSpaceLightPos0.xyz)), 0.0);
    v_Colour = vec4(_Color.rgb * (0.2 + diffuse * _LightColor0.rgb), _Color.a);
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec4 v_Colour;
out highp vec4 o_Colour;
void main() { o_Colour = v_Colour; }
#endif
