#pragma once

#include <cstdint>

// The small value types and numbering shared by every user of the graphics device. No
// behaviour here; the device, the back ends and the drawing services agree on these numbers.

// The renderer id that selects a back end; chosen once at start-up.
enum GfxDeviceRenderer : std::int32_t
{
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    // Served by the OpenGL ES back end too; never chosen on this platform.
    kGfxRendererOpenGLCore = 17,
};

// What device creation made: the back end directly, or a recording client in front of it.
enum GfxThreadingMode : std::int32_t
{
    kGfxThreadingModeDirect = 0,
    kGfxThreadingModeThreaded = 1,
    kGfxThreadingModeNonThreadedClient = 2,
};

// The threading forced by launch options (starts automatic).
enum GfxThreadingOverride : std::int32_t
{
    kGfxThreadingForceDirect = 0,
    kGfxThreadingForceThreaded = 1,
    kGfxThreadingForceNonThreadedClient = 2,
    kGfxThreadingAutomatic = 3,
};

// Flags of InitializeGraphicsDevice and CreateGfxDevice.
enum GfxCreateFlags : std::uint32_t
{
    kGfxCreateThreaded = 1u << 0,
    kGfxCreateDirect = 1u << 2,
    // Creates the device without making it current or installing the frame step.
    kGfxCreateDetached = 1u << 5,
};

enum GfxPrimitiveType : std::int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
    kPrimitiveTypeCount = 6,
};

// Texture dimension; a request for kTexDimAny accepts every stored dimension.
enum TextureDimension : std::int32_t
{
    kTexDimUnknown = -1,
    kTexDimNone = 0,
    kTexDimAny = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
    kTexDim2DArray = 5,
    kTexDimCubeArray = 6,
};

// Process-wide texture and compute-buffer names; never reused in a process.
using TextureID = std::uint32_t;
using ComputeBufferID = std::uint32_t;

// Program stages of a pass.
enum ShaderStage : std::int32_t
{
    kShaderStageVertex = 0,
    kShaderStageFragment = 1,
    kShaderStageHull = 2,
    kShaderStageDomain = 3,
    kShaderStageGeometry = 4,
    kShaderStageExtra = 5,
    kShaderStageCount = 6,
};

enum GfxClearFlags : std::uint32_t
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7,
};

// An integer rectangle in pixels.
struct RectInt
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const RectInt& a, const RectInt& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

// Flips a rectangle between top-left and bottom-left origins within a target of the given
// height, clamped to the target.
RectInt FlipRectY(const RectInt& rect, std::int32_t targetHeight);

// Tile size of a sparse texture.
struct SparseTextureTileSize
{
    std::int32_t width = 1;
    std::int32_t height = 1;
};

// Sampler settings of a texture (filter mode, wrap modes, anisotropy, mip bias).
struct GfxSamplerSettings
{
    std::int32_t filterMode = 1;
    std::int32_t wrapU = 0;
    std::int32_t wrapV = 0;
    std::int32_t wrapW = 0;
    std::int32_t anisoLevel = 1;
    float mipBias = 0.0f;
};

// One texture binding of a program stage.
struct GfxTextureBinding
{
    std::int32_t unit = 0;
    std::int32_t samplerUnit = -1;
    TextureID texture = 0;
    TextureDimension dimension = kTexDim2D;
};

// The pixels of a texture upload: all mips of all faces or slices, mip 0 first.
struct TextureUploadDesc
{
    const std::uint8_t* data = nullptr;
    std::uint32_t dataSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Slices of a 3D texture or an array; 1 otherwise.
    std::int32_t depth = 1;
    std::int32_t format = 0;
    std::int32_t mipCount = 1;
    std::uint32_t uploadFlags = 0;
    std::int32_t colorSpace = 0;
};

// One draw of a buffer draw: index range, vertex range and topology.
struct DrawBufferRange
{
    GfxPrimitiveType topology = kPrimitiveTriangles;
    std::uint32_t firstIndexByte = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t baseVertex = 0;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t instanceCount = 0;
};
