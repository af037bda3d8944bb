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
uniform highp samplerCube _MainTex;
uniform highp float _Level;
in highp vec3 v_Direction;
out highp vec4 o_Colour;
void main() { o_Colour = textureLod(_MainTex, v_Direction, _Level); }
#endif
