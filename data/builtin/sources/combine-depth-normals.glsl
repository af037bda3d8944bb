#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
out highp vec2 v_UV;
void main()
{
    v_UV = in_TEXCOORD0;
    gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp mat4 velta_WorldToCamera;
uniform highp vec4 _ZBufferParams;
in highp vec2 v_UV;
out highp vec4 o_Colour;
// View-space normal in stereographic form in xy, linear 0..1 depth in zw (8.8 fixed point).
void main()
{
    highp float depth = texture(_CameraDepthTexture, v_UV).r;
    highp float linear = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec3 worldNormal = texture(_CameraGBufferTexture2, v_UV).rgb * 2.0 - 1.0;
    highp vec3 viewNormal = mat3(velta_WorldToCamera) * worldNormal;
    highp float scale = 1.7777;
    highp vec2 encoded = viewNormal.xy / (viewNormal.z + 1.0);
    encoded /= scale;
    encoded = encoded * 0.5 + 0.5;
    highp vec2 depthParts = vec2(1.0, 255.0) * clamp(linear, 0.0, 1.0);
    depthParts = fract(depthParts);
    depthParts.x -= depthParts.y / 255.0;
    o_Colour = vec4(encoded, depthParts);
}
#endif
