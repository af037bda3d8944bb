#include "Runtime/GfxDevice/opengles/CapsDetectionGLES.h"

#include "Platform/iOS/DeviceInformation.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{
bool Between(int level, int low, int high)
{
    return level >= low && level <= high;
}

const char* Text(const char* text)
{
    return text != nullptr ? text : "";
}

bool Contains(const basic_string& text, const char* word)
{
    return text.Find(word) != basic_string::npos;
}

// Up to four space-separated pieces; the fourth is the rest of the text.
std::vector<std::string_view> SplitVersion(std::string_view text)
{
    std::vector<std::string_view> pieces;
    size_t at = 0;
    while (at < text.size() && pieces.size() < 4)
    {
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at >= text.size())
            break;
        if (pieces.size() == 3)
        {
            pieces.push_back(text.substr(at));
            break;
        }
        const size_t end = std::min(text.find(' ', at), text.size());
        pieces.push_back(text.substr(at, end - at));
        at = end;
    }
    return pieces;
}

// Everything that reads one answer of the context, so that the rules below stay a table.
struct Detector
{
    CallLayerGLES& layer;
    GraphicsCaps& caps;
    GraphicsCapsGLES& g;
    int L;
    bool clamped;
    bool desktop;
    bool es3; // levels 2-4

    bool E(const char* name) const { return layer.HasExtension(name); }
    bool EUnclamped(const char* name) const { return !clamped && E(name); }
    int Int(GLenum name) const { return layer.GetInteger(name); }
};

bool IsRGTextureSupported(const Detector& d)
{
    if (d.desktop || d.es3)
        return true;
    return !d.clamped && (d.E("GL_EXT_texture_rg") || d.E("GL_ARB_texture_rg"));
}

bool IsTextureStorageSupported(const Detector& d)
{
    if (Between(d.L, kLevelGL42, kLevelGL45) || d.es3)
        return true;
    if (d.clamped)
        return false;
    if (d.E("GL_ARB_texture_storage"))
        return true;
    if (!d.E("GL_EXT_texture_storage"))
        return false;
    if (d.L == kLevelES20 && !d.E("GL_APPLE_texture_max_level"))
        return d.g.versionStringMajor > 2;
    return true;
}

bool AreDrawBuffersSupported(const Detector& d)
{
    if (d.L >= kLevelES30)
        return true;
    return d.E("WEBGL_draw_buffers") ||
           (d.E("GL_NV_draw_buffers") && d.E("GL_NV_fbo_color_attachments"));
}

bool IsDisjointTimerQuerySupported(const Detector& d)
{
    if (d.g.isNVIDIA || d.g.isTegra || d.g.isAdreno)
        return false;
    return d.E("GL_EXT_disjoint_timer_query");
}

void ReadIdentification(Detector& d)
{
    GraphicsCaps& c = d.caps;
    GraphicsCapsGLES& g = d.g;
    c.vendorID = c.rendererID = 0;
    c.vendorString = Text(d.layer.GetGLString(0));
    c.rendererString = Text(d.layer.GetGLString(1));
    c.versionString = Text(d.layer.GetGLString(2));
    g.forceClamped = HasCommandLineArgument("force-clamped");
    d.clamped = g.forceClamped;
    const GlesVersionText version = ParseGlesVersionText(c.versionString.c_str());
    g.versionStringMajor = version.esMajor;
    c.driverVersionString = version.driver;
    c.fullVersionString = version.full;
    c.usesMinusOneToOneDepth = true;
    g.defaultFramebufferFormat = 0;

    g.isMali = Contains(c.rendererString, "Mali");
    g.isAdreno = Contains(c.rendererString, "Adreno");
    g.isTegra = Contains(c.rendererString, "Tegra");
    g.isIntel = Contains(c.rendererString, "Intel");
    g.isNVIDIA = Contains(c.rendererString, "NVIDIA");
    g.isAMD = Contains(c.rendererString, "AMD") || Contains(c.rendererString, "ATI");
    g.isVivante = Contains(c.vendorString, "Vivante");
    c.renderTargetSizeIncludesMip = false;
    // Every renderer is treated as a tiled deferred one.
    g.isPowerVR = true;
    c.hasTiledGPU = true;
    c.hasHiddenSurfaceRemoval = true;
    g.isAdrenoForFramebuffers = g.isAdreno;
    g.isPowerVROrMali = g.isPowerVR || g.isMali;
    c.videoMemoryMB =
        EstimateVideoMemoryMB(static_cast<int>(ShellPhysicalMemoryBytes() / (1024 * 1024)));
}

void LogIdentification(const Detector& d)
{
    const GraphicsCaps& c = d.caps;
    PrintfToConsole("Renderer: %s\n", c.rendererString.c_str());
    PrintfToConsole("Vendor:   %s\n", c.vendorString.c_str());
    PrintfToConsole("Version:  %s\n", c.versionString.c_str());
    PrintfToConsole("GLES:     %d\n", d.g.versionStringMajor);
    const basic_string extensions = d.layer.GetExtensionListString();
    if (extensions.empty())
        PrintfToConsole("glGetString(GL_EXTENSIONS) - failure");
    else
        PrintfToConsole("%s\n", extensions.c_str());
}

void DetectComputeAndDraws(const Detector& d)
{
    GraphicsCaps& c = d.caps;
    GraphicsCapsGLES& g = d.g;
    c.maxRandomWriteTargets = 0;
    c.hasComputeShaders =
        Between(d.L, kLevelGL43, kLevelGL45) || Between(d.L, kLevelES31, kLevelES31AEP) ||
        (d.EUnclamped("GL_ARB_compute_shader") && d.E("GL_ARB_shader_image_load_store") &&
         d.E("GL_ARB_shader_storage_buffer_object"));
    if (c.hasComputeShaders)
    {
        g.maxShaderStorageBufferBindings =
            std::min(d.Int(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        g.maxAtomicCounterBufferBindings =
            std::min(d.Int(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
        c.maxRandomWriteTargets =
            std::min(d.Int(GL_MAX_IMAGE_UNITS), g.maxShaderStorageBufferBindings);
    }
    g.hasDrawIndirect = Between(d.L, kLevelGL40, kLevelGL45) ||
                        Between(d.L, kLevelES31, kLevelES31AEP) ||
                        d.EUnclamped("GL_ARB_draw_indirect");
    g.hasDrawBaseVertex = d.desktop || (!d.clamped && (d.E("GL_EXT_draw_elements_base_vertex") ||
                                                       d.E("GL_OES_draw_elements_base_vertex") ||
                                                       d.E("GL_ARB_draw_elements_base_vertex")));
    g.bufferCopyMode = d.desktop || d.es3 || d.EUnclamped("GL_ARB_copy_buffer") ? 2 : 1;
}

void DetectMultisampling(const Detector& d)
{
    GraphicsCaps& c = d.caps;
    GraphicsCapsGLES& g = d.g;
    c.hasMultiSampleAutoResolve = !d.clamped && (d.E("GL_EXT_multisampled_render_to_texture") ||
                                                 d.E("GL_IMG_multisampled_render_to_texture"));
    if (d.L >= kLevelES30)
        c.hasMultiSample = true;
    else if (d.clamped || c.hasMultiSampleAutoResolve)
        c.hasMultiSample = c.hasMultiSampleAutoResolve;
    else if (d.E("GL_ARB_framebuffer_object") || d.E("GL_APPLE_framebuffer_multisample"))
        c.hasMultiSample = true;
    else
        c.hasMultiSample = d.E("GL_NV_framebuffer_multisample") && d.E("GL_NV_framebuffer_blit");
    g.maxSamples = 1;
    if (c.hasMultiSample || c.hasMultiSampleAutoResolve)
    {
        g.maxSamples = d.Int(d.E("GL_IMG_multisampled_render_to_texture") ? 0x9135 : 0x8D57);
        if (g.maxSamples == 0)
        {
            c.hasMultiSample = c.hasMultiSampleAutoResolve = false;
            g.maxSamples = 1;
        }
    }
}

void DetectTextures(const Detector& d)
{
    GraphicsCaps& c = d.caps;
    GraphicsCapsGLES& g = d.g;
    const int L = d.L;
    const bool es2 = L == kLevelES20;
    g.hasTextureSRGBDecode = d.EUnclamped("GL_EXT_texture_sRGB_decode");
    c.hasSRGBReadWrite =
        d.desktop || d.es3 || (d.EUnclamped("GL_EXT_sRGB") && d.E("GL_EXT_pvrtc_sRGB"));
    c.hasMipLevelBias = d.desktop;
    c.hasMipMaxLevel = es2 ? d.E("GL_APPLE_texture_max_level") : true;
    g.hasMipBaseLevel = !es2;
    c.npotSupport =
        d.desktop || d.es3 ? 2
        : (!d.clamped && (d.E("GL_OES_texture_npot") || d.E("GL_ARB_texture_non_power_of_two")))
            ? 2
            : 1;
    g.hasTextureStorage = IsTextureStorageSupported(d);
    c.hasSparseTextures =
        !d.clamped && (d.E("GL_ARB_sparse_texture") || d.E("GL_EXT_sparse_texture"));
    g.hasTextureBuffer =
        Between(L, kLevelGL43, kLevelGL45) ||
        (Between(L, kLevelES31, kLevelES31AEP) && d.EUnclamped("GL_EXT_texture_buffer"));
    g.isESForFormats = !d.desktop;
    if (Contains(c.rendererString, "Radeon HD 2") || Contains(c.rendererString, "Radeon HD 3") ||
        Contains(c.rendererString, "Radeon HD 4"))
        g.textureSwizzleMode = 0;
    else if (d.es3 || Between(L, kLevelGL33, kLevelGL45))
        g.textureSwizzleMode = 2;
    else if (L == kLevelGL32)
        g.textureSwizzleMode = 1;
    else if (d.clamped)
        g.textureSwizzleMode = 0;
    else if (d.E("GL_ARB_texture_swizzle") || d.E("GL_EXT_texture_swizzle"))
        g.textureSwizzleMode = 2;
    else
        g.textureSwizzleMode = d.E("GL_APPLE_texture_format_BGRA8888") ||
                                       d.E("GL_EXT_texture_format_BGRA8888") ||
                                       d.E("GL_IMG_texture_format_BGRA8888")
                                   ? 1
                                   : 0;
    c.has3DTextures = es2 ? d.E("GL_OES_texture_3D") : true;
    c.has2DArrayTextures = !g.isVivante && L >= kLevelES30;
    c.hasCubeArrayTextures =
        Between(L, kLevelGL40, kLevelGL45) || d.EUnclamped("GL_ARB_texture_cube_map_array");
    g.hasDirectStateAccess =
        L == kLevelGL45 ||
        (!d.clamped && (d.E("GL_EXT_direct_state_access") || d.E("GL_ARB_direct_state_access")));
    g.hasCopyImage = Between(L, kLevelGL43, kLevelGL45) || L == kLevelES31AEP ||
                     (!d.clamped && (d.E("GL_ARB_copy_image") || d.E("GL_OES_copy_image") ||
                                     d.E("GL_EXT_copy_image")));
    c.hasHalfFloatFilter =
        !es2 || d.E("GL_OES_texture_half_float_linear") || d.E("GL_ARB_texture_float");
    c.hasFloatFilter =
        d.desktop || d.E("GL_OES_texture_float_linear") || d.E("GL_ARB_texture_float");
    c.hasDepthTextureFilter = !IsESLevel(L);
    g.hasSeamlessCubeMap = d.desktop || HasCommandLineArgument("force-desktop-glcontext");
    g.hasSamplerObjects =
        Between(L, kLevelGL33, kLevelGL45) || d.es3 || d.EUnclamped("GL_ARB_sampler_objects");
    c.maxTextureUnits = std::min(d.Int(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
    g.hasVertexTextures = d.Int(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0 ? 1 : 0;
    c.maxTextureSize = d.Int(GL_MAX_TEXTURE_SIZE);
    c.maxCubeMapSize = d.Int(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    c.maxTextureArraySlices = c.has2DArrayTextures ? d.Int(GL_MAX_ARRAY_TEXTURE_LAYERS) : 1;
    const bool aniso = !d.clamped && (d.E("GL_EXT_texture_filter_anisotropic") ||
                                      d.E("WEBKIT_EXT_texture_filter_anisotropic"));
    c.maxAnisotropy = aniso ? d.Int(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 1;
    c.hasAnisoFilter = c.maxAnisotropy > 1;
    c.copyTextureSupport = g.hasCopyImage ? 31 : 0;
    if (IsESLevel(L) && d.Int(GL_RED_BITS) == 5 && d.Int(GL_GREEN_BITS) == 6 &&
        d.Int(GL_BLUE_BITS) == 5)
        g.defaultFramebufferFormat = 4;
    c.hasMipMapRenderTextures = true;
    c.hasRenderTo3D = c.has3DTextures && c.has2DArrayTextures;
    g.buggyDepthCubeMap = es2 && g.isAdreno && !d.E("GL_OES_depth_texture_cube_map");
    c.hasNativeDepthTexture = !es2 || d.E("GL_OES_depth_texture") ||
                              d.E("GL_GOOGLE_depth_texture") || d.E("WEBGL_depth_texture") ||
                              d.E("GL_WEBGL_depth_texture") || d.E("GL_ARB_depth_texture");
    g.hasPackedDepthStencil =
        !es2 || d.E("GL_OES_packed_depth_stencil") || d.E("GL_EXT_packed_depth_stencil");
    c.hasStencilInDepthTexture =
        c.hasNativeDepthTexture && g.hasPackedDepthStencil && !g.buggyDepthCubeMap;
    c.hasDepthBufferSampling = c.hasNativeDepthTexture;
}

void DetectFramebuffers(const Detector& d)
{
    GraphicsCaps& c = d.caps;
    GraphicsCapsGLES& g = d.g;
    const int L = d.L;
    g.hasInvalidateFramebuffer =
        Between(L, kLevelGL43, kLevelGL45) || d.es3 ||
        (!d.clamped && (d.E("GL_ARB_invalidate_subdata") || d.E("GL_EXT_discard_framebuffer")));
    if (d.desktop)
    {
        g.hasBlitFramebuffer = g.hasMultisampleBlit = true;
    }
    else
    {
        if (!d.clamped && !d.es3)
        {
            if (d.E("GL_NV_framebuffer_blit") && d.E("GL_NV_read_buffer"))
                g.hasBlitFramebuffer = g.hasMultisampleBlit = true;
            else
                g.hasBlitFramebuffer = d.E("GL_ARB_framebuffer_blit");
        }
        else
        {
            g.hasBlitFramebuffer = d.es3;
        }
        g.hasMultisampleBlit = g.hasBlitFramebuffer || d.E("GL_APPLE_framebuffer_multisample");
    }
    g.hasBlitScaled = d.EUnclamped("GL_EXT_framebuffer_multisample_blit_scaled");
    const bool drawBuffers = AreDrawBuffersSupported(d);
    g.hasDrawBuffers = drawBuffers;
    g.hasDepth24 = L == kLevelES20 ? d.E("GL_OES_depth24") : true;
    const int attachments = drawBuffers ? d.Int(GL_MAX_COLOR_ATTACHMENTS) : 0;
    c.maxMRTs = attachments >= 1 ? std::min(attachments, 8) : 1;
    // Deferred shading writes four targets at once.
    c.supportsRenderingPath3 = c.maxMRTs >= 4;
    c.npotRenderTextureSupport = c.npotSupport;
    c.disablesShadowCascades = L == kLevelES20;
    c.isDesktopGLContext = d.desktop;
    if (IsESLevel(L))
        g.hasImplementationColorRead = true;
    else if (Between(L, kLevelGL41, kLevelGL45) ||
             (d.desktop && d.EUnclamped("GL_ARB_ES2_compatibility")))
        g.hasImplementationColorRead = !g.isIntel;
    else
        g.hasImplementationColorRead = false;
    g.drawFramebufferTarget =
        g.hasMultisampleBlit && g.isVivante ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    g.hasClearDepthf = Between(L, kLevelGL41, kLevelGL45) || IsESLevel(L) ||
                       d.EUnclamped("GL_ARB_ES2_compatibility");
    c.maxRenderBufferSize = d.Int(GL_MAX_RENDERBUFFER_SIZE);
}

void DetectBuffersAndPrograms(const Detector& d)
{
    GraphicsCaps& c = d.caps;
    GraphicsCapsGLES& g = d.g;
    const int L = d.L;
    const bool es2 = L == kLevelES20;
    // Depth comparison in the sampler is core from GL ES 3.0 on; ES 2 needs the extension.
    c.hasShadowComparisonSampling = c.hasNativeShadowMap =
        d.desktop || d.es3 || d.E("GL_EXT_shadow_samplers");
    g.hasMapBufferRange =
        d.desktop || d.es3 ||
        (!d.clamped && (d.E("GL_EXT_map_buffer_range") || d.E("GL_ARB_map_buffer_range")));
    g.hasCopyBuffer = d.desktop || d.es3 || d.EUnclamped("GL_ARB_copy_buffer");
    c.hasVertexHalfFloat = d.desktop || d.es3 || d.EUnclamped("GL_OES_vertex_half_float");
    g.hasVertexArrayObjects = d.desktop || Between(L, kLevelES31, kLevelES31AEP);
    g.usesDynamicVBORing = false;
    c.hasShadowsForReport = c.hasNativeShadowMap;
    c.activeTier = ShellDeviceGeneration() > 17 ? 1 : 0;
    if (!es2)
    {
        g.hasHighpFragment = true;
    }
    else if (d.layer.gl.glGetShaderPrecisionFormat != nullptr)
    {
        GLint range[2] = {0, 0};
        GLint precision = 0;
        d.layer.gl.glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
        g.hasHighpFragment = range[0] != 0 || range[1] != 0 || precision != 0;
    }
    c.isOpenGLESContext = IsESLevel(L);
    g.hasShaderTextureLod = es2 ? d.E("GL_EXT_shader_texture_lod") : true;
    g.hasFenceSync = d.desktop || d.es3;
    if (!d.clamped && d.es3)
    {
        g.hasMultiview = d.E("GL_OVR_multiview");
        c.hasMultiSampleTexture2DArray = d.E("GL_OVR_multiview_multisampled_render_to_texture");
    }
    g.isVivanteForFormats = g.isVivante;
    g.hasMipMaxLevelOnUpload = es2 ? d.E("GL_APPLE_texture_max_level") : true;
    g.supportedProgramTypeCount = ProgramTypesForLevel(L, g.supportedProgramTypes);

    const bool aep = L == kLevelES31AEP;
    g.hasGeometryShader = d.desktop || ((aep || !d.clamped) && (d.E("GL_ARB_geometry_shader4") ||
                                                                d.E("GL_OES_geometry_shader") ||
                                                                d.E("GL_EXT_geometry_shader")));
    g.hasProgramPointSize = d.desktop || d.es3;
    g.hasTessellationShader = Between(L, kLevelGL40, kLevelGL45) ||
                              ((aep || !d.clamped) && (d.E("GL_ARB_tessellation_shader") ||
                                                       d.E("GL_OES_tessellation_shader") ||
                                                       d.E("GL_EXT_tessellation_shader")));
    g.maxTransformFeedbackBuffers =
        es2 ? 0
        : Between(L, kLevelGL40, kLevelGL45)
            ? std::min(d.Int(0x8E70 /* GL_MAX_TRANSFORM_FEEDBACK_BUFFERS, desktop */), 4)
            : 1;
    c.hasTransformFeedbackSkinning = false;
    g.maxVertexUniformComponents =
        es2 ? d.Int(GL_MAX_VERTEX_UNIFORM_VECTORS) * 4 : d.Int(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    g.hasUniformBuffers = d.desktop || d.es3 || d.EUnclamped("GL_ARB_uniform_buffer_object");
    if (g.hasUniformBuffers)
    {
        g.maxUniformBlockSize = d.Int(GL_MAX_UNIFORM_BLOCK_SIZE);
        g.maxUniformBufferBindings = std::min(d.Int(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
    }
    if (d.desktop)
        c.hasInstancing = g.hasUniformBuffers && L >= kLevelGL41;
    else if (d.es3)
        c.hasInstancing = g.hasUniformBuffers;
    else
        c.hasInstancing = g.hasUniformBuffers && !d.clamped &&
                          (d.E("GL_NV_draw_instanced") || d.E("GL_EXT_draw_instanced") ||
                           d.E("GL_ARB_draw_instanced") || d.E("ANGLE_instanced_arrays"));
    g.maxVertexAttribs = std::min(d.Int(GL_MAX_VERTEX_ATTRIBS), 15);
    g.isMaliForBuffers = g.isMali;
}

void DetectBlendingAndQueries(const Detector& d)
{
    GraphicsCaps& c = d.caps;
    const int L = d.L;
    const bool aep = L == kLevelES31AEP;
    c.hasSeparateAlphaBlend = true;
    c.hasMRTIndependentBlend =
        Between(L, kLevelGL40, kLevelGL45) || (d.desktop && d.E("GL_ARB_draw_buffers_blend"));
    c.hasBlendSubtract = true;
    c.hasBlendMinMax = L == kLevelES20 ? d.E("GL_EXT_blend_minmax") : true;
    c.hasBlendAdvanced = (aep || !d.clamped) && (d.E("GL_KHR_blend_equation_advanced") ||
                                                 d.E("GL_NV_blend_equation_advanced"));
    c.hasBlendAdvancedCoherent = !d.clamped && (d.E("GL_KHR_blend_equation_advanced_coherent") ||
                                                d.E("GL_NV_blend_equation_advanced_coherent"));
    d.g.hasPolygonMode = d.desktop;
    c.hasTimerQuery = Between(L, kLevelGL33, kLevelGL45) ||
                      (!d.clamped && (d.E("GL_ARB_timer_query") || d.E("GL_NV_timer_query") ||
                                      IsDisjointTimerQuerySupported(d)));
    d.g.hasClipDistance = d.desktop || d.EUnclamped("GL_EXT_clip_cull_distance");
}

void DetectTextureFormats(const Detector& d)
{
    GraphicsCaps& c = d.caps;
    const int L = d.L;
    const bool uc = !d.clamped;
    const bool s3tc = d.desktop || (uc && (d.E("GL_EXT_texture_compression_s3tc") ||
                                           d.E("WEBGL_compressed_texture_s3tc") ||
                                           d.E("WEBKIT_WEBGL_compressed_texture_s3tc")));
    const bool rgtc =
        d.desktop ||
        (uc && (d.E("GL_ARB_texture_compression_rgtc") || d.E("GL_EXT_texture_compression_rgtc")));
    const bool bptc =
        Between(L, kLevelGL42, kLevelGL45) || (uc && d.E("GL_ARB_texture_compression_bptc"));
    const bool pvrtc =
        uc && (d.E("GL_IMG_texture_compression_pvrtc") || d.E("WEBGL_compressed_texture_pvrtc"));
    const bool atc =
        uc && (d.E("GL_AMD_compressed_ATC_texture") || d.E("GL_ATI_texture_compression_atitc") ||
               d.E("WEBGL_compressed_texture_atc"));
    const bool astc = (L == kLevelES31AEP || uc) && (d.E("GL_KHR_texture_compression_astc_ldr") ||
                                                     d.E("WEBGL_compressed_texture_astc_ldr"));
    const bool etc2 =
        !d.g.isAMD &&
        (Between(L, kLevelGL43, kLevelGL45) || d.es3 ||
         (uc && (d.E("GL_ARB_ES3_compatibility") || d.E("WEBGL_compressed_texture_es3"))));
    const bool etc1 = etc2 || (uc && (d.E("GL_OES_compressed_ETC1_RGB8_texture") ||
                                      d.E("WEBGL_compressed_texture_etc1")));
    const bool rg = IsRGTextureSupported(d);
    const bool fullFloat = d.desktop || d.es3;
    const bool flt =
        fullFloat || (uc && (d.E("GL_OES_texture_float") || d.E("GL_ARB_texture_float")));
    const bool half =
        fullFloat || (uc && (d.E("GL_OES_texture_half_float") || d.E("GL_ARB_texture_float")));
    const bool norm16 = IsESLevel(L) ? d.E("GL_EXT_texture_norm16") : true;
    const int swizzle = d.g.textureSwizzleMode;

    bool* t = c.supportsTextureFormat;
    std::fill(t, t + GraphicsCaps::kTextureFormatCount, false);
    auto setRange = [t](int first, int last, bool value)
    { std::fill(t + first, t + last + 1, value); };
    for (int format : {1, 3, 4, 7, 13, 21})
        t[format] = true;
    t[8] = d.desktop;
    t[9] = norm16 && swizzle == 2;
    setRange(10, 12, s3tc);
    t[14] = swizzle != 0;
    t[15] = t[16] = rg && half;
    t[17] = half;
    t[18] = t[19] = rg && flt;
    t[20] = flt;
    t[22] = L != kLevelES20;
    t[24] = t[25] = bptc;
    t[26] = t[27] = rgtc;
    setRange(30, 33, pvrtc);
    t[34] = etc1;
    t[35] = t[36] = atc;
    setRange(41, 47, etc2);
    setRange(48, 59, astc);

    bool* w = c.supportsRandomWriteFormat;
    std::fill(w, w + GraphicsCaps::kRenderTextureFormatCount, false);
    if (c.hasComputeShaders)
    {
        for (int format : {0, 2, 11, 14, 17, 19})
            w[format] = true;
        if (d.desktop)
            for (int format : {8, 12, 13, 15, 16, 18})
                w[format] = true;
    }
}
// Makes a 16 x 16 texture of the format, attaches it to a new framebuffer and asks whether
// that framebuffer is complete.
bool IsRenderTextureFormatRenderable(CallLayerGLES& layer, const GraphicsCaps& caps, int format)
{
    const TranslationGLES& translation = layer.Translation();
    const GLFormatDesc& desc =
        translation.GetGLFormatDesc(translation.RenderTextureFormatToGLFormat(format, false));
    if (desc.internalFormat == 0 || desc.internalFormat == kGlesUnsupported)
        return false;
    const GLEntryPoints& gl = layer.gl;
    if (gl.glGenTextures == nullptr || gl.glGenFramebuffers == nullptr ||
        gl.glFramebufferTexture2D == nullptr || gl.glCheckFramebufferStatus == nullptr ||
        gl.glTexImage2D == nullptr || gl.glGetError == nullptr)
        return false;
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    layer.BindTexture(texture, GL_TEXTURE_2D);
    if (gl.glTexStorage2D != nullptr && caps.gles.hasTextureStorage)
        gl.glTexStorage2D(GL_TEXTURE_2D, 1, desc.internalFormat, 16, 16);
    else
        gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(desc.internalFormat), 16, 16, 0,
                        desc.externalFormat, desc.type, nullptr);
    GLuint name = 0;
    gl.glGenFramebuffers(1, &name);
    GLObjectHandle framebuffer{name, layer.ContextHandle()};
    layer.BindFramebuffer(0, framebuffer);
    const GLenum target =
        caps.gles.drawFramebufferTarget != 0 ? caps.gles.drawFramebufferTarget : GL_FRAMEBUFFER;
    gl.glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = gl.glCheckFramebufferStatus(target) == GL_FRAMEBUFFER_COMPLETE;
    // Errors from formats the context refuses belong to this probe alone.
    for (int i = 0; i < 16 && gl.glGetError() != GL_NO_ERROR; ++i)
    {
    }
    layer.BindFramebuffer(0, GLObjectHandle{0, layer.ContextHandle()});
    layer.BindTexture(0, GL_TEXTURE_2D);
    layer.DeleteFramebuffer(framebuffer);
    gl.glDeleteTextures(1, &texture);
    return complete;
}
} // namespace

void DetectRenderTextureFormatsGLES(CallLayerGLES& layer, GraphicsCaps& caps)
{
    const int L = caps.gles.contextLevel;
    Detector d{layer,
               caps,
               caps.gles,
               L,
               caps.gles.forceClamped,
               IsDesktopLevel(L),
               Between(L, kLevelES30, kLevelES31AEP)};
    const bool full = d.desktop || d.es3;
    const bool uc = !d.clamped;
    const bool rg = IsRGTextureSupported(d);
    const bool floatBuffers =
        full || (uc && (d.E("GL_EXT_color_buffer_float") || d.E("GL_ARB_texture_float") ||
                        d.E("WEBGL_color_buffer_float")));
    const bool halfBuffers =
        full || (uc && (d.E("GL_EXT_color_buffer_half_float") || d.E("GL_ARB_texture_float")));
    const bool packedFloat = full || (uc && ((d.E("GL_APPLE_color_buffer_packed_float") &&
                                              d.E("GL_APPLE_texture_packed_float")) ||
                                             d.E("GL_EXT_packed_float")));
    const bool tenBit = L == kLevelES20 ? d.E("GL_EXT_texture_type_2_10_10_10_REV") : true;
    auto renderable = [&](int format)
    { return IsRenderTextureFormatRenderable(layer, caps, format); };
    bool* r = caps.supportsRenderTextureFormat;
    r[0] = true;
    r[1] = caps.hasNativeDepthTexture;
    r[3] = caps.hasShadowComparisonSampling;
    for (int format : {4, 5, 6})
        r[format] = renderable(format);
    for (int format : {12, 14})
        r[format] = rg && floatBuffers && renderable(format);
    r[11] = floatBuffers && renderable(11);
    for (int format : {13, 15})
        r[format] = rg && halfBuffers && renderable(format);
    r[2] = halfBuffers && renderable(2);
    r[8] = tenBit && renderable(8);
    for (int format : {17, 18, 19})
        r[format] = L != kLevelES20 && renderable(format);
    r[16] = rg;
    r[10] = r[23] = d.desktop || d.E("GL_EXT_texture_norm16");
    r[24] = L != kLevelES20;
    r[25] = rg && renderable(25);
    r[22] = packedFloat && renderable(22);
}

int HighestLevelForVersion(int requestedLevel, int major, int minor)
{
    if (requestedLevel < kLevelGL32)
    {
        if (major == 2)
            return kLevelES20;
        if (major == 3 && minor == 0)
            return kLevelES30;
        return kLevelGL45;
    }
    if (major == 4)
        return minor + 7;
    if (major == 3)
        return minor <= 2 ? kLevelGL32 : kLevelGL33;
    return kLevelGL45;
}

int ShaderLevelForLevel(int level)
{
    if (Between(level, kLevelGL43, kLevelGL45) || Between(level, kLevelES31, kLevelES31AEP))
        return 50;
    if (Between(level, kLevelGL41, kLevelGL42))
        return 41;
    if (Between(level, kLevelGL32, kLevelGL40) || level == kLevelES30)
        return 40;
    return 30;
}

GlesVersionText ParseGlesVersionText(const char* version)
{
    GlesVersionText result;
    result.driver = "n/a";
    const std::string_view text = version != nullptr ? version : "";
    const std::vector<std::string_view> pieces = SplitVersion(text);
    if (pieces.size() >= 3 && pieces[0] == "OpenGL" && pieces[1] == "ES")
    {
        result.esMajor = std::atoi(std::string(pieces[2]).c_str());
        if (pieces.size() == 4)
            result.driver.AssignChars(pieces[3].data(), pieces[3].size());
    }
    if (!pieces.empty() && pieces[0] == "OpenGL")
        result.full.AssignChars(text.data(), text.size());
    else
    {
        result.full = "OpenGL ";
        result.full.Append(text.data(), text.size());
    }
    return result;
}

int ProgramTypesForLevel(int level, int* types)
{
    int count = 0;
    if (IsDesktopLevel(level))
    {
        types[count++] = 6;
        if (level >= kLevelGL41)
            types[count++] = 7;
        if (level >= kLevelGL43)
            types[count++] = 8;
    }
    else if (level == kLevelES20)
    {
        types[count++] = 5;
    }
    else if (IsESLevel(level))
    {
        types[count++] = 4;
        if (level >= kLevelES31)
            types[count++] = 3;
        if (level == kLevelES31AEP)
            types[count++] = 2;
    }
    return count;
}

void DetectCapsGLES(CallLayerGLES& layer, GraphicsCaps& caps, int& level)
{
    GraphicsCapsGLES& g = caps.gles;
    g.majorVersion = g.minorVersion = 0;
    int highest = kLevelES20;
    if (level == kLevelES20)
    {
        g.majorVersion = 2;
    }
    else
    {
        g.majorVersion = layer.GetInteger(GL_MAJOR_VERSION);
        g.minorVersion = layer.GetInteger(GL_MINOR_VERSION);
        highest = HighestLevelForVersion(level, g.majorVersion, g.minorVersion);
    }
    level = std::min(level, highest);
    g.contextLevel = level;
    caps.defaultVertexChannelMask = 134;
    caps.shaderLevel = ShaderLevelForLevel(level);

    Detector d{layer,
               caps,
               g,
               level,
               false,
               IsDesktopLevel(level),
               Between(level, kLevelES30, kLevelES31AEP)};
    ReadIdentification(d);
    g.hasFboRenderMipmap = level == kLevelES20 ? d.E("GL_OES_fbo_render_mipmap") : true;
    g.hasKHRDebug = false;
    g.hasDebugLabel = d.E("GL_EXT_debug_label");
    g.hasNVDepthNonlinear = d.EUnclamped("GL_NV_depth_nonlinear");
    g.hasNVCoverageSample = d.EUnclamped("GL_NV_coverage_sample");
    DetectComputeAndDraws(d);
    LogIdentification(d);
    DetectMultisampling(d);
    DetectTextures(d);
    DetectFramebuffers(d);
    DetectBuffersAndPrograms(d);
    DetectBlendingAndQueries(d);
    DetectTextureFormats(d);
}
