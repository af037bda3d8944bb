#include "Runtime/GfxDevice/opengles/TranslationGLES.h"

#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <iterator>

namespace
{
// Desktop-only names the GL ES headers lack.
constexpr GLenum kGlLineSmooth = 0x0B20;
constexpr GLenum kGlMultisample = 0x809D;
constexpr GLenum kGlPolygonOffsetLine = 0x2A02;
constexpr GLenum kGlTextureCubeMapSeamless = 0x884F;
constexpr GLenum kGlFramebufferSrgb = 0x8DB9;
constexpr GLenum kGlProgramPointSize = 0x8642;
constexpr GLenum kGlAlpha16 = 0x803E;
constexpr GLenum kU = kGlesUnsupported;

template <std::size_t N>
GLenum Lookup(const GLenum (&table)[N], int index)
{
    return index >= 0 && index < static_cast<int>(N) ? table[index] : kGlesUnsupported;
}

const GLenum kCompare[] = {GL_ALWAYS, GL_NEVER,   GL_LESS,     GL_EQUAL, GL_LEQUAL,
                           GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum kStencilOps[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                              GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
const GLenum kBlendFactors[] = {GL_ZERO,       GL_ONE,       GL_DST_COLOR,
                                GL_SRC_COLOR,  GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
                                GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA};
const GLenum kBlendOps[] = {
    GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX,
    // The sixteen logical operations.
    kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU,
    GL_MULTIPLY_KHR, GL_SCREEN_KHR, GL_OVERLAY_KHR, GL_DARKEN_KHR, GL_LIGHTEN_KHR,
    GL_COLORDODGE_KHR, GL_COLORBURN_KHR, GL_HARDLIGHT_KHR, GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR,
    GL_EXCLUSION_KHR, GL_HSL_HUE_KHR, GL_HSL_SATURATION_KHR, GL_HSL_COLOR_KHR,
    GL_HSL_LUMINOSITY_KHR};
const GLenum kStages[] = {GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                          GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER};
const GLenum kTopologies[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, kU, GL_LINES, GL_LINE_STRIP,
                              GL_POINTS};
const GLenum kDrawBuffers[] = {GL_NONE,
                               kU,
                               GL_BACK,
                               GL_COLOR_ATTACHMENT0,
                               GL_COLOR_ATTACHMENT1,
                               GL_COLOR_ATTACHMENT2,
                               GL_COLOR_ATTACHMENT3,
                               GL_COLOR_ATTACHMENT4,
                               GL_COLOR_ATTACHMENT5,
                               GL_COLOR_ATTACHMENT6,
                               GL_COLOR_ATTACHMENT7};
const GLenum kMinFilters[] = {GL_NEAREST, GL_LINEAR, kU};
const GLenum kMipMinFilters[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                                 GL_LINEAR_MIPMAP_LINEAR};
const GLenum kMagFilters[] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
const GLenum kWrapModes[] = {GL_REPEAT, GL_CLAMP_TO_EDGE};
const GLenum kClearMasks[] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
                              GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};
const GLenum kCapabilities[] = {GL_BLEND,
                                GL_CULL_FACE,
                                GL_DEBUG_OUTPUT,
                                GL_DEBUG_OUTPUT_SYNCHRONOUS,
                                GL_DEPTH_TEST,
                                GL_DITHER,
                                kGlFramebufferSrgb,
                                kGlLineSmooth,
                                kGlMultisample,
                                GL_POLYGON_OFFSET_FILL,
                                kGlPolygonOffsetLine,
                                GL_RASTERIZER_DISCARD,
                                GL_SAMPLE_ALPHA_TO_COVERAGE,
                                GL_SCISSOR_TEST,
                                GL_STENCIL_TEST,
                                kGlTextureCubeMapSeamless,
                                kGlProgramPointSize};
const GLenum kBarriers[] = {GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT,
                            GL_UNIFORM_BARRIER_BIT,            GL_TEXTURE_FETCH_BARRIER_BIT,
                            GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
                            GL_PIXEL_BUFFER_BARRIER_BIT,       GL_TEXTURE_UPDATE_BARRIER_BIT,
                            GL_BUFFER_UPDATE_BARRIER_BIT,      GL_FRAMEBUFFER_BARRIER_BIT,
                            GL_TRANSFORM_FEEDBACK_BARRIER_BIT, GL_ATOMIC_COUNTER_BARRIER_BIT,
                            GL_SHADER_STORAGE_BARRIER_BIT};
const GLenum kSRGBDecode[] = {GL_DECODE_EXT, GL_SKIP_DECODE_EXT};

const GLenum kSwizzles[9][4] = {
    {GL_ZERO, GL_ZERO, GL_ZERO, GL_ONE},   {GL_RED, GL_ZERO, GL_ZERO, GL_ONE},
    {GL_RED, GL_GREEN, GL_ZERO, GL_ONE},   {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
    {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, {GL_BLUE, GL_GREEN, GL_RED, GL_ONE},
    {GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA}, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED},
    {GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE},
};

const std::uint8_t kTextureFormatRows[kTextureFormatCount] = {
    0,  13, 20, 1,  3,  9,  27, 17, 5,  14, 39, 41, 43, 19, 7,  21, 22, 23, 24, 25, 27, 0,
    28, 26, 47, 48, 45, 46, 0,  0,  50, 54, 52, 56, 60, 58, 59, 0,  0,  0,  0,  68, 69, 70,
    71, 62, 64, 66, 72, 74, 76, 78, 80, 82, 72, 74, 76, 78, 80, 82, 0,  0,  31, 12};

constexpr std::uint32_t kNoRow = 0xFFFFFFFFu;
const std::uint32_t kRenderTextureFormatRows[kRenderTextureFormatCount] = {
    3, 0, 23, 0, 17, 19, 18, 0, 11, 0, 16, 27, 25, 22, 24, 21, 12, 34, 33, 32, 7, kNoRow,
    29, 15, 30, 31};

struct SamplerDimension
{
    GLenum type;
    int dimension;
};
const SamplerDimension kSamplerDimensions[] = {
    {GL_SAMPLER_2D, 2},
    {GL_SAMPLER_2D_SHADOW, 2},
    {GL_SAMPLER_2D_MULTISAMPLE, 2},
    {GL_INT_SAMPLER_2D, 2},
    {GL_INT_SAMPLER_2D_MULTISAMPLE, 2},
    {GL_UNSIGNED_INT_SAMPLER_2D, 2},
    {GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE, 2},
    {GL_SAMPLER_3D, 3},
    {GL_INT_SAMPLER_3D, 3},
    {GL_UNSIGNED_INT_SAMPLER_3D, 3},
    {GL_SAMPLER_CUBE, 4},
    {GL_SAMPLER_CUBE_SHADOW, 4},
    {GL_INT_SAMPLER_CUBE, 4},
    {GL_UNSIGNED_INT_SAMPLER_CUBE, 4},
    {GL_SAMPLER_2D_ARRAY, 5},
    {GL_SAMPLER_CUBE_MAP_ARRAY, 6},
    {GL_SAMPLER_BUFFER, 7},
    {GL_INT_SAMPLER_BUFFER, 7},
    {GL_UNSIGNED_INT_SAMPLER_BUFFER, 7},
};
} // namespace

GLenum GetCompareFunction(int compare) { return Lookup(kCompare, compare); }
GLenum GetStencilOperation(int operation) { return Lookup(kStencilOps, operation); }
GLenum GetBlendFactor(int factor) { return Lookup(kBlendFactors, factor); }
GLenum GetBlendOperation(int operation) { return Lookup(kBlendOps, operation); }
GLenum GetShaderStage(int stage) { return Lookup(kStages, stage); }
GLenum GetTopology(int topology) { return Lookup(kTopologies, topology); }
GLenum GetDrawBuffer(int buffer) { return Lookup(kDrawBuffers, buffer); }
GLenum GetMinFilter(int filter, bool hasMips)
{
    return hasMips ? Lookup(kMipMinFilters, filter) : Lookup(kMinFilters, filter);
}
GLenum GetMagFilter(int filter) { return Lookup(kMagFilters, filter); }
GLenum GetWrapMode(int wrap) { return Lookup(kWrapModes, wrap); }
GLbitfield GetClearMask(int mask) { return Lookup(kClearMasks, mask); }
GLenum GetCapability(int capability) { return Lookup(kCapabilities, capability); }
GLbitfield GetBarrierBit(int barrier) { return Lookup(kBarriers, barrier); }
GLenum GetSRGBDecode(int skip) { return Lookup(kSRGBDecode, skip); }

const GLenum* GetSwizzle(int row)
{
    return kSwizzles[row >= 0 && row < 9 ? row : 4];
}

GLFormatGLES GetSRGBVariant(GLFormatGLES row)
{
    switch (static_cast<std::uint32_t>(row))
    {
    case 1: case 3: case 5: case 7: case 9: case 39: case 41: case 43: case 48: case 50:
    case 52: case 54: case 56: case 60: case 62: case 64: case 66: case 72: case 74: case 76:
    case 78: case 80: case 82:
        return static_cast<GLFormatGLES>(row + 1);
    default:
        return row;
    }
}

void TranslationGLES::Fill(const GraphicsCaps& caps, int level)
{
    const bool es2 = level == kLevelES20;
    const std::uint32_t S = caps.gles.hasTextureStorage ? std::uint32_t(kGLFormatImmutable) : 0u;
    const bool sized = level > kLevelES20 || caps.gles.hasTextureStorage;
    const bool sRGB = caps.hasSRGBReadWrite;
    const GLenum UB = GL_UNSIGNED_BYTE;
    const GLenum US = GL_UNSIGNED_SHORT;
    m_HalfFloat = es2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    const GLenum HF = m_HalfFloat;
    const std::uint32_t dxt = caps.gles.isVivanteForFormats ? kGLFormatCompressed : kGLFormatCompressed + S;
    const std::uint32_t C = kGLFormatCompressed + S;
    const std::uint32_t etc = kGLFormatCompressed + kGLFormatMipStopsAtBlocks + S;
    const GLFormatDesc none{};
    const GLenum srgb8 = sized ? GL_SRGB8 : GL_SRGB_EXT;
    const GLenum srgb8External = sized || !sRGB ? GL_RGB : GL_SRGB_EXT;
    const GLenum srgbAlpha = sized ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT;
    const GLenum srgbAlphaExternal = sized || !sRGB ? GL_RGBA : GL_SRGB_ALPHA_EXT;
    const bool bgraExtension = caps.gles.textureSwizzleMode == 1;
    const GLenum bgraInternal = bgraExtension
                                    ? (IsDesktopLevel(level) ? GL_RGBA8
                                                             : (S != 0 ? GL_BGRA8_EXT : GL_BGRA_EXT))
                                    : (sized ? GL_RGBA8 : GL_RGBA);
    const GLenum bgraExternal = bgraExtension ? GL_BGRA_EXT : GL_RGBA;
    const bool swizzle2 = caps.gles.textureSwizzleMode == 2;
    const std::uint32_t alphaFlags =
        S != 0 && level > kLevelES20 && caps.gles.textureSwizzleMode != 0 ? S : 0u;
    const GLenum depth16 =
        caps.gles.hasNVDepthNonlinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    const GLenum depth24 = caps.gles.hasPackedDepthStencil
                               ? GL_DEPTH24_STENCIL8
                               : (caps.gles.hasDepth24 ? GL_DEPTH_COMPONENT24 : depth16);
    const GLenum depth24External = caps.gles.hasPackedDepthStencil ? GL_DEPTH_STENCIL : GL_DEPTH_COMPONENT;
    // Without packed depth-stencil a 24-bit depth texture takes 32-bit integers, a 16-bit one
    // (the fallback) 16-bit integers.
    const GLenum depth24Type = caps.gles.hasPackedDepthStencil ? GL_UNSIGNED_INT_24_8
                               : caps.gles.hasDepth24          ? GL_UNSIGNED_INT
                                                          : GL_UNSIGNED_SHORT;
    auto pick = [sRGB](GLenum srgbFormat, GLenum plain) { return sRGB ? srgbFormat : plain; };

    const GLFormatDesc rows[kGLFormatCount] = {
        none,
        {GL_RGB8, GL_RGB, UB, S, 3, 3},
        {srgb8, srgb8External, UB, S, 3, 3},
        {GL_RGBA8, GL_RGBA, UB, S, 4, 4},
        {srgbAlpha, srgbAlphaExternal, UB, S, 4, 4},
        {GL_RGB8, GL_RGB, UB, S, 5, 3},
        {srgb8, srgb8External, UB, S, 5, 3},
        {bgraInternal, bgraExternal, UB, S, 6, 4},
        {srgbAlpha, bgraExternal, UB, S, 6, 4},
        {GL_RGBA8, GL_RGBA, UB, S, 8, 4},
        {srgbAlpha, GL_RGBA, UB, S, 8, 4},
        {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, S, 4, 4},
        {GL_R8, GL_RED, UB, S, 1, 1},
        {swizzle2 ? GLenum(GL_R8) : GLenum(GL_ALPHA), swizzle2 ? GLenum(GL_RED) : GLenum(GL_ALPHA), UB,
         alphaFlags, 7, 1},
        {GL_R16_EXT, GL_RED, US, S, 7, 2},
        {GL_RG16_EXT, GL_RG, US, S, 2, 4},
        {GL_RGBA16_EXT, GL_RGBA, US, S, 4, 8},
        {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, S, 3, 2},
        {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, S, 4, 2},
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, S, 4, 2},
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, S, 6, 2},
        {GL_R16F, GL_RED, HF, S + kGLFormatHalf, 1, 2},
        {GL_RG16F, GL_RG, HF, S + kGLFormatHalf, 2, 4},
        {GL_RGBA16F, GL_RGBA, HF, S + kGLFormatHalf, 4, 8},
        {GL_R32F, GL_RED, GL_FLOAT, S + kGLFormatFloat, 1, 4},
        {GL_RG32F, GL_RG, GL_FLOAT, S + kGLFormatFloat, 2, 8},
        {GL_RGB32F, GL_RGB, GL_FLOAT, S + kGLFormatFloat, 3, 12},
        {GL_RGBA32F, GL_RGBA, GL_FLOAT, S + kGLFormatFloat, 4, 16},
        {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV, S, 3, 4},
        {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, S, 3, 4},
        {GL_RGBA16UI, GL_RGBA_INTEGER, US, S + kGLFormatInteger, 4, 8},
        {GL_RG8, GL_RG, UB, S, 2, 2},
        {GL_R32I, GL_RED_INTEGER, GL_INT, S + kGLFormatInteger, 1, 4},
        {GL_RG32I, GL_RG_INTEGER, GL_INT, S + kGLFormatInteger, 2, 8},
        {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, S + kGLFormatInteger, 4, 16},
        {depth16, GL_DEPTH_COMPONENT, US, S + kGLFormatDepth, 4, 2},
        {depth24, depth24External, depth24Type, S + kGLFormatDepth + kGLFormatStencil, 4, 3},
        {GL_STENCIL_INDEX8, 0, 0, S + kGLFormatStencil, 4, 1},
        {GL_COVERAGE_COMPONENT4_NV, 0, 0, S, 4, 0},
        {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, dxt, 3, 8},
        {pick(GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT), 0, 0, dxt, 3, 8},
        {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, dxt, 4, 16},
        {pick(GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT), 0, 0, dxt,
         4, 16},
        {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, dxt, 4, 16},
        {pick(GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT), 0, 0, dxt,
         4, 16},
        {GL_COMPRESSED_RED_RGTC1_EXT, 0, 0, C, 1, 8},
        {GL_COMPRESSED_RED_GREEN_RGTC2_EXT, 0, 0, C, 2, 16},
        {GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT_EXT, 0, 0, C, 3, 16},
        {GL_COMPRESSED_RGBA_BPTC_UNORM_EXT, 0, 0, C, 4, 16},
        {pick(GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM_EXT, GL_COMPRESSED_RGBA_BPTC_UNORM_EXT), 0, 0, C,
         4, 16},
        {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, C, 3, 32},
        {pick(GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG), 0, 0, C, 3,
         32},
        {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, C, 3, 32},
        {pick(GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG), 0, 0, C, 3,
         32},
        {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, C, 4, 32},
        {pick(GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG), 0, 0,
         C, 4, 32},
        {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, C, 4, 32},
        {pick(GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG), 0, 0,
         C, 4, 32},
        {GL_ATC_RGB_AMD, 0, 0, C, 3, 8},
        {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, C, 4, 16},
        {es2 ? GLenum(GL_ETC1_RGB8_OES) : GLenum(GL_COMPRESSED_RGB8_ETC2), 0, 0, etc, 3, 16},
        {es2 ? GLenum(GL_ETC1_RGB8_OES) : GLenum(GL_COMPRESSED_SRGB8_ETC2), 0, 0, etc, 3, 16},
        {GL_COMPRESSED_RGB8_ETC2, 0, 0, etc, 3, 8},
        {GL_COMPRESSED_SRGB8_ETC2, 0, 0, etc, 3, 8},
        {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, etc, 4, 8},
        {GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, etc, 4, 8},
        {GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, etc, 4, 16},
        {GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, 0, 0, etc, 4, 16},
        {GL_COMPRESSED_R11_EAC, 0, 0, etc, 1, 8},
        {GL_COMPRESSED_SIGNED_R11_EAC, 0, 0, etc, 1, 8},
        {GL_COMPRESSED_RG11_EAC, 0, 0, etc, 2, 16},
        {GL_COMPRESSED_SIGNED_RG11_EAC, 0, 0, etc, 2, 16},
        {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 0, 0, C, 4, 16},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, 0, 0, C, 4, 16},
        {GL_COMPRESSED_RGBA_ASTC_5x5_KHR, 0, 0, C, 4, 16},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR, 0, 0, C, 4, 16},
        {GL_COMPRESSED_RGBA_ASTC_6x6_KHR, 0, 0, C, 4, 16},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, 0, 0, C, 4, 16},
        {GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 0, 0, C, 4, 16},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, 0, 0, C, 4, 16},
        {GL_COMPRESSED_RGBA_ASTC_10x10_KHR, 0, 0, C, 4, 16},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, 0, 0, C, 4, 16},
        {GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 0, 0, C, 4, 16},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 0, 0, C, 4, 16},
    };
    std::copy(std::begin(rows), std::end(rows), m_Formats);

    if (caps.gles.hasMultisampleBlit)
    {
        m_FramebufferTargets[0] = GL_DRAW_FRAMEBUFFER;
        m_FramebufferTargets[1] = GL_READ_FRAMEBUFFER;
    }
    else
    {
        m_FramebufferTargets[0] = m_FramebufferTargets[1] = GL_FRAMEBUFFER;
    }
    m_TextureTargets[2] = GL_TEXTURE_2D;
    m_TextureTargets[3] = caps.has3DTextures ? GL_TEXTURE_3D : kU;
    m_TextureTargets[4] = GL_TEXTURE_CUBE_MAP;
    m_TextureTargets[5] = caps.has2DArrayTextures ? GL_TEXTURE_2D_ARRAY : kU;
    m_TextureTargets[6] = caps.hasCubeArrayTextures ? GL_TEXTURE_CUBE_MAP_ARRAY : kU;
    m_TextureTargets[7] = caps.gles.hasTextureBuffer ? GL_TEXTURE_BUFFER : kU;

    m_SamplerTypes.clear();
    for (const SamplerDimension& entry : kSamplerDimensions)
        if (m_TextureTargets[entry.dimension] != kU)
            m_SamplerTypes.emplace_back(entry.type, entry.dimension);
    std::sort(m_SamplerTypes.begin(), m_SamplerTypes.end());
}

const GLFormatDesc& TranslationGLES::GetGLFormatDesc(GLFormatGLES row) const
{
    return m_Formats[row < kGLFormatCount ? std::uint32_t(row) : 0u];
}

GLFormatGLES TranslationGLES::TextureFormatToGLFormat(TextureFormat format, bool sRGB) const
{
    if (format < 0 || format >= kTextureFormatCount)
        return kGLFormatNone;
    const auto row = static_cast<GLFormatGLES>(kTextureFormatRows[format]);
    return sRGB ? GetSRGBVariant(row) : row;
}

GLFormatGLES TranslationGLES::RenderTextureFormatToGLFormat(RenderTextureFormat format,
                                                            bool sRGB) const
{
    if (format < 0 || format >= kRenderTextureFormatCount ||
        kRenderTextureFormatRows[format] == kNoRow)
        return kGLFormatNone;
    const auto row = static_cast<GLFormatGLES>(kRenderTextureFormatRows[format]);
    return sRGB ? GetSRGBVariant(row) : row;
}

GLFormatGLES TranslationGLES::DepthFormatToGLFormat(int depthFormat) const
{
    switch (depthFormat)
    {
    case 1: return kGLFormatDepth16;
    case 2: return kGLFormatDepth24;
    default: return kGLFormatNone;
    }
}

GLFormatGLES TranslationGLES::GLInternalFormatToGLFormat(GLenum internalFormat)
{
    struct Entry
    {
        GLenum internalFormat;
        std::uint32_t row;
    };
    static const Entry kEntries[] = {
        {GL_ALPHA, 13}, {GL_ALPHA8_EXT, 13}, {kGlAlpha16, 14}, {GL_RGB8, 1}, {GL_SRGB8, 2},
        {GL_SRGB_ALPHA_EXT, 4}, {GL_SRGB8_ALPHA8, 4}, {GL_BGRA8_EXT, 7}, {GL_RGB10_A2, 11},
        {GL_RGBA16_EXT, 16}, {GL_RGBA4, 19}, {GL_RGB5_A1, 18}, {GL_RGB565, 17},
        {GL_RG16_EXT, 15}, {GL_R16_EXT, 21}, {GL_R16F, 21}, {GL_RG16F, 22}, {GL_RGBA16F, 23},
        {GL_R32F, 24}, {GL_RG32F, 25}, {GL_RGB32F, 26}, {GL_RGBA32F, 27}, {GL_RGB9_E5, 28},
        {GL_R11F_G11F_B10F, 29}, {GL_DEPTH_COMPONENT16, 35},
        {GL_DEPTH_COMPONENT16_NONLINEAR_NV, 35}, {GL_DEPTH_COMPONENT24, 36},
        {GL_DEPTH24_STENCIL8, 36}, {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 39},
        {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 41}, {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 43},
        {GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, 40}, {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 42},
        {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 44}, {GL_COMPRESSED_RED_RGTC1_EXT, 45},
        {GL_COMPRESSED_RED_GREEN_RGTC2_EXT, 46}, {GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT_EXT, 47},
        {GL_COMPRESSED_RGBA_BPTC_UNORM_EXT, 48}, {GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM_EXT, 49},
        {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 50}, {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 52},
        {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 54}, {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 56},
        {GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, 51}, {GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT, 53},
        {GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, 55},
        {GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, 57}, {GL_ATC_RGB_AMD, 58},
        {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 59}, {GL_ETC1_RGB8_OES, 60},
        {GL_COMPRESSED_RGB8_ETC2, 62}, {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 64},
        {GL_COMPRESSED_RGBA8_ETC2_EAC, 66}, {GL_COMPRESSED_R11_EAC, 68},
        {GL_COMPRESSED_SIGNED_R11_EAC, 69}, {GL_COMPRESSED_RG11_EAC, 70},
        {GL_COMPRESSED_SIGNED_RG11_EAC, 71}, {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 72},
        {GL_COMPRESSED_RGBA_ASTC_5x5_KHR, 74}, {GL_COMPRESSED_RGBA_ASTC_6x6_KHR, 76},
        {GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 78}, {GL_COMPRESSED_RGBA_ASTC_10x10_KHR, 80},
        {GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 82}, {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, 73},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR, 75},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, 77},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, 79},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, 81},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 83},
    };
    for (const Entry& entry : kEntries)
        if (entry.internalFormat == internalFormat)
            return static_cast<GLFormatGLES>(entry.row);
    return kGLFormatRGBA8;
}

bool TranslationGLES::FormatHasDepthAndStencil(GLFormatGLES row) const
{
    const std::uint32_t both = kGLFormatDepth | kGLFormatStencil;
    return (GetGLFormatDesc(row).flags & both) == both;
}

bool TranslationGLES::FormatIsFloat(GLFormatGLES row) const
{
    return (GetGLFormatDesc(row).flags & (kGLFormatFloat | kGLFormatHalf)) != 0;
}

bool TranslationGLES::FormatIsInteger(GLFormatGLES row) const
{
    return (GetGLFormatDesc(row).flags & kGLFormatInteger) != 0;
}

GLenum TranslationGLES::GetTextureTarget(int dimension) const
{
    if (dimension < kFirstDimension || dimension > kLastDimension)
        return kGlesUnsupported;
    return m_TextureTargets[dimension];
}

int TranslationGLES::TextureTargetToDimension(GLenum target) const
{
    static const GLenum kPrimary[] = {GL_TEXTURE_2D,       GL_TEXTURE_3D,
                                      GL_TEXTURE_CUBE_MAP, GL_TEXTURE_2D_ARRAY,
                                      GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_BUFFER};
    for (int i = 0; i < 6; ++i)
        if (kPrimary[i] == target)
            return kFirstDimension + i;
    return -1;
}

int TranslationGLES::SamplerTypeToDimension(GLenum samplerType) const
{
    auto found = std::lower_bound(m_SamplerTypes.begin(), m_SamplerTypes.end(),
                                  std::pair<GLenum, int>{samplerType, -1});
    if (found == m_SamplerTypes.end() || found->first != samplerType)
        return -1;
    return found->second;
}

GLenum TranslationGLES::GetVertexComponentType(int vertexFormat) const
{
    static const GLenum kTypes[] = {GL_FLOAT, GL_HALF_FLOAT, GL_UNSIGNED_BYTE, GL_BYTE,
                                    GL_UNSIGNED_INT};
    if (vertexFormat == 1)
        return m_HalfFloat;
    return Lookup(kTypes, vertexFormat);
}
