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
uniform highp float _Texel;
uniform highp float _Level;
uniform highp float _Scale;
uniform highp float _Radius;
in highp vec3 v_Direction;
out highp vec4 o_Colour;
// A box of (2r + 1)^2 taps in the plane across the lookup direction, one texel of the source
// level apart.
void main()
{
    highp vec3 direction = normalize(v_Direction);
    highp vec3 helper = abs(direction.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    highp vec3 across = normalize(cross(helper, direction));
    highp vec3 up = cross(direction, across);
    highp float step = 2.0 * _Texel * _Scale;
    int radius = int(_Radius);
    highp vec4 sum = vec4(0.0);
    highp float count = 0.0;
    for (int i = -radius; i <= radius; ++i)
        for (int j = -radius; j <= radius; ++j)
        {
            highp vec3 tap = direction + (float(i) * across + float(j) * up) * step;
            sum += textureLod(_MainTex, tap, _Level);
            count += 1.0;
        }
    o_Colour = sum / max(count, 1.0);
}
#endif
