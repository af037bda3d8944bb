#pragma once

// The engine's texture format numbers as texture assets store them (0 to 63), and its render
// texture format numbers (0 to 25). Each graphics back end maps a number to formats of its
// own. Only the numbers the engine names in code so far have a name here.
using TextureFormat = int;
using RenderTextureFormat = int;

inline constexpr TextureFormat kTexFormatNone = 0;
inline constexpr TextureFormat kTexFormatAlpha8 = 1;
inline constexpr TextureFormat kTexFormatRGB24 = 3;
inline constexpr TextureFormat kTexFormatRGBA32 = 4;
inline constexpr TextureFormat kTexFormatARGB32 = 5;
inline constexpr TextureFormat kTexFormatRGB565 = 7;
inline constexpr TextureFormat kTexFormatBGRA32 = 14;
inline constexpr TextureFormat kTexFormatRGBAHalf = 17;
inline constexpr TextureFormat kTexFormatPVRTC_RGB2 = 30;
inline constexpr TextureFormat kTexFormatETC_RGB4 = 34;
inline constexpr TextureFormat kTexFormatR8 = 63;
inline constexpr int kTextureFormatCount = 64;

inline constexpr RenderTextureFormat kRTFormatARGB32 = 0;
inline constexpr RenderTextureFormat kRTFormatDepth = 1;
inline constexpr RenderTextureFormat kRTFormatARGBHalf = 2;
inline constexpr RenderTextureFormat kRTFormatRGB565 = 4;
inline constexpr int kRenderTextureFormatCount = 26;
