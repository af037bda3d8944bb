#version 100
#ifdef VERTEX
attribute highp vec4 in_POSITION0;
attribute highp vec3 in_NORMAL0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
varying mediump vec3 v_Normal;
void main()
{
    highp mat3 rotation = mat3(velta_ObjectToWorld[0].xyz, velta_ObjectToWorld[1].xyz,
                               velta_ObjectToWorld[2].xyz);
    v_Normal = rotation * in_NORMAL0;
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
#ifdef _EMISSION
uniform mediump vec4 _EmissionColor;
#endif
varying mediump vec3 v_Normal;
void main()
{
    mediump float diffuse = max(dot(normalize(v_Normal), normalize(_WorldSpaceLightPos0.xyz)), 0.0);
    mediump vec3 colour = _Color.rgb * (0.2 + diffuse * _LightColor0.rgb);
#ifdef _EMISSION
    colour += _EmissionColor.rgb;
#endif
    gl_FragColor = vec4(colour, _Color.a);
}
#endif
