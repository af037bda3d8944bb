#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 velta_ObjectToWorld;
uniform highp mat4 velta_MatrixVP;
void main() { gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0); }
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraGBufferTexture0;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp mat4 _CameraClipToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
#ifdef SPOT
uniform highp mat4 velta_WorldToLight;
uniform highp sampler2D _LightTexture0;
#endif
out highp vec4 o_Colour;
// The world position of the pixel, rebuilt from the G-buffer's depth.
vec3 PixelWorldPosition(ivec2 pixel)
{
    vec2 size = vec2(textureSize(_CameraDepthTexture, 0));
    float depth = texelFetch(_CameraDepthTexture, pixel, 0).r;
    vec4 clip = vec4((vec2(pixel) + 0.5) / size * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec4 world = _CameraClipToWorld * clip;
    return world.xyz / world.w;
}
// The falloff texture holds its curve in red (16-bit, alpha 1) or in alpha (8-bit, red 0).
float Attenuation(vec4 falloff)
{
    return falloff.a < 1.0 ? falloff.a : (falloff.r > 0.0 ? falloff.r : 1.0);
}
void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec3 albedo = texelFetch(_CameraGBufferTexture0, pixel, 0).rgb;
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, pixel, 0).xyz * 2.0 - 1.0);
#ifdef DIRECTIONAL
    vec3 toLight = -_LightDir.xyz;
    float attenuation = 1.0;
#else
    vec3 offset = _LightPos.xyz - PixelWorldPosition(pixel);
    float distanceSquared = dot(offset, offset) * _LightPos.w;
    vec3 toLight = offset * inversesqrt(max(dot(offset, offset), 1e-8));
    float attenuation = distanceSquared < 1.0 ? Attenuation(texture(_LightTextureB0, vec2(distanceSquared, 0.5))) : 0.0;
#endif
#ifdef SPOT
    vec4 cookie = velta_WorldToLight * vec4(PixelWorldPosition(pixel), 1.0);
    attenuation *= cookie.w > 0.0 ? texture(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
    float lit = max(dot(normal, normalize(toLight)), 0.0) * attenuation;
    o_Colour = vec4(albedo * _LightColor.rgb * lit, 1.0);
}
#endif
