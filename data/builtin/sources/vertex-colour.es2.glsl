#version 100
#ifdef VERTEX
attribute highp vec4 in_POSITION0;
attribute lowp vec4 in_COLOR0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
varying lowp vec4 v_Colour;
void main()
{
    v_Colour = in_COLOR0;
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying lowp vec4 v_Colour;
void main() { gl_FragColor = v_Colour; }
#endif
