#version 100
#ifdef VERTEX
attribute highp vec4 in_POSITION0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
varying highp vec3 v_Direction;
void main()
{
    v_Direction = in_POSITION0.xyz;
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform mediump vec4 _SkyColor;
uniform mediump vec4 _GroundColor;
varying highp vec3 v_Direction;
void main()
{
    highp float height = normalize(v_Direction).y * 0.5 + 0.5;
    gl_FragColor = mix(_GroundColor, _SkyColor, height);
}
#endif
