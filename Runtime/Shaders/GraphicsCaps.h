#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// Facts only the OpenGL ES back end fills and reads; zero until its detection runs.
struct GraphicsCapsGLES
{
    static constexpr int kMaxProgramTypes = 10;

    std::int32_t contextLevel;
    bool forceClamped;
    std::int32_t maxVertexAttribs;
    std::int32_t maxSamples;
    std::int32_t hasVertexTextures;
    std::int32_t maxUniformBufferBindings;
    std::int32_t maxTransformFeedbackBuffers;
    std::int32_t maxShaderStorageBufferBindings;
    std::int32_t maxAtomicCounterBufferBindings;
    std::int32_t maxUniformBlockSize;
    std::int32_t maxVertexUniformComponents;
    std::int32_t versionStringMajor;
    // GPU program types usable on this context, preferred first.
    std::int32_t supportedProgramTypes[kMaxProgramTypes];
    std::int32_t supportedProgramTypeCount;
    std::int32_t defaultFramebufferFormat;
    std::int32_t bufferCopyMode;
    bool isPowerVR, isMali, isAdreno, isTegra, isIntel, isNVIDIA, isAMD, isVivante;
    bool isAdrenoForFramebuffers;
    bool isPowerVROrMali;
    bool hasTextureSRGBDecode;
    bool hasGeometryShader;
    bool hasTessellationShader;
    bool hasUniformBuffers;
    bool hasKHRDebug;
    bool hasDebugLabel;
    bool hasBlitFramebuffer;
    bool hasMultisampleBlit;
    std::uint32_t drawFramebufferTarget;
    bool hasBlitScaled;
    bool hasInvalidateFramebuffer;
    bool hasDrawBuffers;
    bool hasDepth24;
    // 0 none, 1 BGRA uploads, 2 texture swizzle.
    std::int32_t textureSwizzleMode;
    bool hasTextureStorage;
    bool hasTextureBuffer;
    bool isESForFormats;
    bool hasMipBaseLevel;
    bool hasCopyImage;
    bool hasDirectStateAccess;
    bool hasSeamlessCubeMap;
    bool hasSamplerObjects;
    bool hasMapBufferRange;
    bool hasCopyBuffer;
    bool usesDynamicVBORing;
    bool hasVertexArrayObjects;
    bool hasDrawIndirect;
    bool hasDrawBaseVertex;
    bool hasPackedDepthStencil;
    bool hasFenceSync;
    bool hasProgramPointSize;
    bool hasMultiview;
    bool hasClipDistance;
    bool hasHighpFragment;
    bool hasShaderTextureLod;
    bool isVivanteForFormats;
    bool hasMipMaxLevelOnUpload;
    bool buggyDepthCubeMap;
    bool isMaliForBuffers;
    bool hasPolygonMode;
    bool hasClearDepthf;
    bool hasImplementationColorRead;
    bool hasNVDepthNonlinear;
    bool hasNVCoverageSample;
    bool hasFboRenderMipmap;
    std::int32_t majorVersion;
    std::int32_t minorVersion;

    GraphicsCapsGLES();
};

// Facts only the Metal back end fills and reads.
struct GraphicsCapsMetal
{
    bool metalGPUFamily3v2;
    bool metalDeferredStoreActions;
    bool metalBelowGPUFamily3;
    bool metalGPUFamily3v1;
    bool metalGPUFamily3v1Buffers;
    bool metalOS83OrLater;
    bool metalStencilFaceWorkaround;
    bool metalHasTextureUsage;
    bool metalTextureViewsWithSliceAndLevel;

    GraphicsCapsMetal();
};

// What the graphics device can do. One process-wide record, filled by the back end when its
// device is created and read-only afterwards (except activeTier, which tier selection
// rewrites). The defaults are what holds before any device exists.
struct GraphicsCaps
{
    static constexpr int kTextureFormatCount = 64;
    static constexpr int kRenderTextureFormatCount = 26;
    static constexpr int kDepthFormatCount = 3;

    basic_string rendererString;
    basic_string vendorString;
    basic_string versionString;
    basic_string fullVersionString;
    basic_string driverVersionString;
    std::uint32_t vendorID = 0;
    std::uint32_t rendererID = 0;

    std::int32_t shaderLevel = 20;
    // Index 0-2 of the graphics tier whose settings apply.
    std::int32_t activeTier = 2;
    // Vertex channels a draw may supply from a default-value stream, by channel number.
    std::uint32_t defaultVertexChannelMask = 4;
    float videoMemoryMB = 16.0f;
    // Clip-space depth runs from -1 to 1.
    bool usesMinusOneToOneDepth = false;
    bool usesReversedZBuffer = false;
    std::int32_t maxAnisotropy = 1;
    std::int32_t maxTextureUnits = 8;
    std::int32_t maxTextureSize = 256;
    std::int32_t maxCubeMapSize = 64;
    std::int32_t maxRenderBufferSize = 128;
    std::int32_t maxTextureArraySlices = 1;
    std::int32_t maxMRTs = 1;
    std::int32_t maxRandomWriteTargets = 0;

    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    bool hasMipMaxLevel = false;
    bool hasMultiSample = false;
    bool hasMultiSampleAutoResolve = false;
    bool hasMultiSampleTexture2DArray = false;
    bool hasSeparateAlphaBlend = false;
    bool hasMRTIndependentBlend = false;
    bool hasBlendSubtract = false;
    bool hasBlendMinMax = false;
    bool hasBlendLogicOps = false;
    bool hasBlendAdvanced = false;
    bool hasBlendAdvancedCoherent = false;
    bool reportedFeatureFlag11 = true;
    bool hasTimerQuery = false;
    bool hasMipMapRenderTextures = false;

    // By texture format number.
    bool supportsTextureFormat[kTextureFormatCount] = {};
    // By render-texture format number.
    bool supportsRenderTextureFormat[kRenderTextureFormatCount] = {};
    bool supportsRandomWriteFormat[kRenderTextureFormatCount] = {};
    // Bit n set: n samples are allowed. -1 allows every count.
    std::int32_t msaaColorSampleCounts[kRenderTextureFormatCount] = {};
    // Used instead of msaaColorSampleCounts for descriptors with flag value 4.
    std::int32_t msaaFlaggedColorSampleCounts[kRenderTextureFormatCount] = {};
    // By depth-buffer format.
    std::int32_t msaaDepthSampleCounts[kDepthFormatCount] = {};

    bool hasHalfFloatFilter = true;
    bool hasFloatFilter = true;
    bool hasDepthTextureFilter = true;
    bool isOpenGLESContext = false;
    bool hasNativeQuad = false;
    bool has3DTextures = false;
    bool has2DArrayTextures = false;
    bool hasCubeArrayTextures = false;
    // 0 none, 1 restricted (no mip maps, clamp only), 2 full.
    std::int32_t npotSupport = 0;
    std::int32_t npotRenderTextureSupport = 0;
    bool roundsNPOTToPowerOfTwo = false;
    bool hasSRGBReadWrite = false;
    bool hasComputeShaders = false;
    bool hasInstancing = true;
    bool renderTargetSizeIncludesMip = true;
    bool hasRenderTextures = true;
    bool hasRenderTo3D = false;
    bool hasNativeShadowMap = true;
    bool hasShadowsForReport = true;
    bool hasSinglePassStereo = false;
    bool hasNativeDepthTexture = false;
    bool hasStencilInDepthTexture = false;
    bool hasShadowComparisonSampling = true;
    bool hasTiledGPU = false;
    bool hasHiddenSurfaceRemoval = false;
    bool isDesktopGLContext = true;
    bool hasTransformFeedbackSkinning = false;
    bool hasVertexHalfFloat = false;
    bool hasByteVertexFormat = false;
    bool needsVertexColorConversion = false;
    bool updatesFontTextureThroughTexture = false;
    bool forcesCameraClearValues = false;
    bool supportsRenderingPath2 = false;
    bool supportsRenderingPath3 = false;
    std::int32_t multiPassStereoViewCount = 0;
    std::int32_t hasSparseTextures = 0;
    // Bit set of texture copy kinds.
    std::int32_t copyTextureSupport = 0;
    bool disablesShadowCascades = false;
    bool lacks3DRenderTextureMips = false;
    bool hasRenderToCubemap = true;
    // Multisampled 2D render textures are sampled without a resolve.
    bool hasMultiSampleTexture2D = false;
    // Depth buffers of render textures can be sampled as textures.
    bool hasDepthBufferSampling = false;
    // Texture row 0 is the top row of what the device draws: render textures are drawn with the
    // projection flipped so that they are sampled as on GL ES.
    bool usesTopTextureOrigin = false;
    // Clears are drawn as a quad instead of a device clear.
    bool clearsWithQuad = false;
    bool appliesGlobalDepthOffset = false;
    bool overridesTierShadowSetting = false;
    float projectionEpsilonScale = 1.0f;
    // A device clear touches only the viewport (the device layer then clears by drawing when
    // the viewport is smaller than the target).
    bool clearIsLimitedToViewport = false;

    GraphicsCapsGLES gles;
    GraphicsCapsMetal metal;

    GraphicsCaps();

    // Empties the identification strings and frees their text; the rest keeps its values.
    void ClearStrings();

    // Once the device exists: which deferred rendering paths it may use (path 2 needs shader
    // level 30, render-texture format 1 and 450 MB unless the memory is unknown; path 3 is
    // never used), then the capabilities-ready callbacks.
    void FinishInitialization(int physicalMemoryMB);
    // Why the device cannot run the player, or "" when it can.
    basic_string GetUnsupportedGraphicsMessage(int rendererId, int colorSpace) const;

    bool SupportsGlslType(int type) const;
    bool SupportsTextureFormat(int format) const;
    // False for format numbers outside the table.
    bool SupportsRenderTextureFormat(int format) const;
};

GraphicsCaps& GetGraphicsCaps();

// After device creation: derives the flags that depend on the device and tells the
// capabilities-changed listeners.
void FinishGraphicsCaps();
// The check of the running device against the project's colour space.
basic_string GetUnsupportedGraphicsMessage();
// At device destruction: the identification strings are emptied; the rest stays until the
// next device fills the record again.
void ReleaseGraphicsCaps();

// Physical memory in MB rounded up to a power of two, divided by four (integer division).
float EstimateVideoMemoryMB(int physicalMemoryMB);
