#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
out highp vec3 v_Direction;
void main()
{
    v_Direction = in_TEXCOORD0;
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp samplerCube _TexA;
uniform highp samplerCube _TexB;
uniform highp float _value;
uniform highp float _Level;
in highp vec3 v_Direction;
out highp vec4 o_Colour;
void main()
{
    o_Colour = mix(textureLod(_TexA, v_Direction, _Level), textureLod(_TexB, v_Direction, _Level), _value);
}
#endif
