#pragma once

#include "Runtime/GfxDevice/opengles/GlEntryPoints.h"
#include "Runtime/Textures/TextureFormat.h"

#include <cstdint>
#include <utility>
#include <vector>

// Stands in a table wherever the device cannot express a value; GL refuses the call that gets
// it.
inline constexpr GLenum kGlesUnsupported = 0xbeefbeefu;

// Rows of the GL texture format table.
enum GLFormatGLES : std::uint32_t
{
    kGLFormatNone = 0,
    kGLFormatRGB8 = 1,
    kGLFormatSRGB8 = 2,
    kGLFormatRGBA8 = 3,
    kGLFormatSRGB8Alpha8 = 4,
    kGLFormatBGRA8 = 7,
    kGLFormatSBGRA8 = 8,
    kGLFormatARGB8 = 9,
    kGLFormatSARGB8 = 10,
    kGLFormatAlpha8 = 13,
    kGLFormatRGBA16F = 23,
    kGLFormatDepth16 = 35,
    kGLFormatDepth24 = 36,
    kGLFormatPVRTC_RGB2 = 50,
    kGLFormatETC1 = 60,
    kGLFormatCount = 84
};

// Flags of a format row.
enum GLFormatFlags : std::uint32_t
{
    kGLFormatCompressed = 0x1,
    kGLFormatMipStopsAtBlocks = 0x2,
    kGLFormatImmutable = 0x4,
    kGLFormatDepth = 0x8,
    kGLFormatStencil = 0x10,
    kGLFormatFloat = 0x20,
    kGLFormatHalf = 0x40,
    kGLFormatInteger = 0x80,
};

struct GLFormatDesc
{
    std::uint32_t internalFormat = 0;
    std::uint32_t externalFormat = 0;
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    std::uint32_t swizzle = 0;
    std::uint32_t size = 0;
};


// The engine-enumeration-to-GL tables of one context, filled when its call layer starts.
struct GraphicsCaps;

class TranslationGLES
{
public:
    static constexpr int kFirstDimension = 2;
    static constexpr int kLastDimension = 7;

    // Reads the OpenGL ES facts of the record that the tables depend on beyond the level.
    void Fill(const GraphicsCaps& caps, int level);

    const GLFormatDesc& GetGLFormatDesc(GLFormatGLES row) const;
    GLFormatGLES TextureFormatToGLFormat(TextureFormat format, bool sRGB) const;
    GLFormatGLES RenderTextureFormatToGLFormat(RenderTextureFormat format, bool sRGB) const;
    // 0 none, 1 16-bit, 2 24-bit.
    GLFormatGLES DepthFormatToGLFormat(int depthFormat) const;
    // The row of a texture the platform made with this internal format; RGBA8 for others.
    static GLFormatGLES GLInternalFormatToGLFormat(GLenum internalFormat);

    bool FormatHasDepthAndStencil(GLFormatGLES row) const;
    bool FormatIsFloat(GLFormatGLES row) const;
    bool FormatIsInteger(GLFormatGLES row) const;

    // 0 draw, 1 read.
    GLenum GetFramebufferTarget(int which) const { return m_FramebufferTargets[which != 0]; }
    GLenum GetTextureTarget(int dimension) const;
    // -1 for an unknown target.
    int TextureTargetToDimension(GLenum target) const;
    // -1 for a type that samples no supported dimension.
    int SamplerTypeToDimension(GLenum samplerType) const;
    // Vertex formats 0 float, 1 half, 2 unsigned byte, 3 byte, 4 unsigned int.
    GLenum GetVertexComponentType(int vertexFormat) const;

private:
    GLFormatDesc m_Formats[kGLFormatCount];
    GLenum m_FramebufferTargets[2] = {GL_FRAMEBUFFER, GL_FRAMEBUFFER};
    GLenum m_TextureTargets[kLastDimension + 1] = {};
    std::vector<std::pair<GLenum, int>> m_SamplerTypes;
    GLenum m_HalfFloat = GL_HALF_FLOAT;
};

// The fixed translations, indexed by the engine's values; the unsupported marker where GL has
// no equivalent. Out-of-range values give the marker too.
GLenum GetCompareFunction(int compare);
GLenum GetStencilOperation(int operation);
GLenum GetBlendFactor(int factor);
GLenum GetBlendOperation(int operation);
GLenum GetShaderStage(int stage);
GLenum GetTopology(int topology);
GLenum GetDrawBuffer(int buffer);
GLenum GetMinFilter(int filter, bool hasMips);
GLenum GetMagFilter(int filter);
GLenum GetWrapMode(int wrap);
GLbitfield GetClearMask(int mask);
GLenum GetCapability(int capability);
GLbitfield GetBarrierBit(int barrier);
GLenum GetSRGBDecode(int skip);
// The row's four swizzle sources for red, green, blue and alpha.
const GLenum* GetSwizzle(int row);
// The sRGB row of a format row (itself when it has none).
GLFormatGLES GetSRGBVariant(GLFormatGLES row);
