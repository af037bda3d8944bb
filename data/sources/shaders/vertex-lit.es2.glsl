#version 100
#ifdef VERTEX
attribute highp vec4 in_POSITION0;
attribute highp vec3 in_NORMAL0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _Color;
varying mediump vec4 v_Colour;
void main()
{
    highp mat3 rotation = mat3(velta_ObjectToWorld[0].xyz, velta_ObjectToWorld[1].xyz,
                               velta_ObjectToWorld[2].xyz);
    highp vec3 normal = normalize(rotation * in_NORMAL0);
    highp float diffuse = max(dot(normal, normalize(_WorldSpaceLightPos0.xyz)), 0.0);
    v_Colour = vec4(_Color.rgb * (0.2 + diffuse * _LightColor0.rgb), _Color.a);
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying mediump vec4 v_Colour;
void main() { gl_FragColor = v_Colour; }
#endif
