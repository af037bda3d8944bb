#pragma once

#include <cstdint>

// What the graphics device can do, filled by the back end when it is created and finished by
// FinishGraphicsCaps. One process-wide record; main thread.
struct GraphicsCaps
{
    static constexpr int kMaxSupportedGlslTypes = 8;

    std::int32_t maxTextureSize = 4096;
    std::int32_t maxRenderTextureSize = 4096;
    // Clip space follows the OpenGL convention (depth -1 to 1).
    bool usesOpenGLClipSpace = false;
    bool usesReverseZ = false;
    // The GLSL program types (2 to 8) the device runs.
    std::int32_t supportedGlslTypes[kMaxSupportedGlslTypes] = {};
    std::int32_t supportedGlslTypeCount = 0;
    std::int32_t activeTier = 0;
    bool hasInstancing = false;
    bool hasComputeShaders = false;
    bool has3DTextures = false;
    bool has2DArrayTextures = false;
    bool hasCubeArrayTextures = false;
    std::uint32_t suppliedVertexChannels = 0xFF;
    bool clearIsLimitedToViewport = false;
    bool forceClearByDrawing = false;

    bool SupportsGlslType(int type) const;
};

GraphicsCaps& GetGraphicsCaps();

// After device creation: derives the flags that depend on the device and tells the
// capabilities-changed listeners.
void FinishGraphicsCaps();
// At device destruction: back to the values before any device existed.
void ReleaseGraphicsCaps();
