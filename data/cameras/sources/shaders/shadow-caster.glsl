#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
layout(std140) uniform VeltaPerDraw
{
    highp mat4 velta_ObjectToWorld;
    highp mat4 velta_MatrixVP;
};
void main()
{
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
out highp vec4 o_Colour;
void main()
{
    o_Colour = vec4(0.0);
}
#endif
