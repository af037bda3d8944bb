#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
layout(std140) uniform VeltaPerDraw
{
    highp mat4 velta_ObjectToWorld;
    highp mat4 velta_MatrixVP;
};
out highp vec3 v_Direction;
void main()
{
    v_Direction = in_POSITION0.xyz;
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
precision highp float;
layout(std140) uniform VeltaPerMaterial
{
    highp vec4 _SkyColor;
    highp vec4 _GroundColor;
};
in highp vec3 v_Direction;
out highp vec4 o_Colour;
void main()
{
    highp float height = normalize(v_Direction).y * 0.5 + 0.5;
    o_Colour = mix(_GroundColor, _SkyColor, height);
}
#endif
