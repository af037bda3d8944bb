#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
out lowp vec4 v_Colour;
void main()
{
    v_Colour = in_COLOR0;
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
precision highp float;
in lowp vec4 v_Colour;
out highp vec4 o_Colour;
void main() { o_Colour = v_Colour; }
#endif
