#include "Runtime/GfxDevice/opengles/TexturesGLES.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
constexpr GLenum kTextureMaxAnisotropy = 0x84FE;
constexpr GLenum kTextureLodBias = 0x8501;
constexpr GLenum kTextureSRGBDecode = 0x8A48;
constexpr GLenum kVirtualPageSizeX = 0x9195;
constexpr GLenum kVirtualPageSizeY = 0x9196;
constexpr GLenum kTextureSparse = 0x91A6;
constexpr GLenum kNumSparseLevels = 0x91AA;

// Remembers the binding of the active unit and puts it back at the end of a scope.
class ScopedTextureBinding
{
public:
    ScopedTextureBinding(CallLayerGLES& layer, std::uint32_t name, GLenum target) : m_Layer(layer)
    {
        if (layer.ActiveTextureUnit() < 0)
            layer.SetActiveTexture(0);
        const int unit = layer.ActiveTextureUnit();
        m_Name = layer.BoundTexture(unit);
        m_Target = layer.BoundTextureTarget(unit);
        layer.BindTexture(name, target);
    }
    ~ScopedTextureBinding()
    {
        if (m_Name != kDeletedGLName && m_Target != 0)
            m_Layer.BindTexture(m_Name, m_Target);
    }
    ScopedTextureBinding(const ScopedTextureBinding&) = delete;
    ScopedTextureBinding& operator=(const ScopedTextureBinding&) = delete;

private:
    CallLayerGLES& m_Layer;
    std::uint32_t m_Name = 0;
    GLenum m_Target = 0;
};

bool IsLayeredTarget(GLenum target)
{
    return target == GL_TEXTURE_3D || target == GL_TEXTURE_2D_ARRAY ||
           target == GL_TEXTURE_CUBE_MAP_ARRAY;
}

bool IsArrayTarget(GLenum target)
{
    return target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_CUBE_MAP_ARRAY;
}

// The block side below which a format's mip chain stops.
int MinimumBlockSide(const GLFormatDesc& desc, GLFormatGLES row, int dimension)
{
    const std::uint32_t r = row;
    if (r == 50 || r == 51 || r == 54 || r == 55)
        return 16;
    if (r == 52 || r == 53 || r == 56 || r == 57)
        return dimension == kTexDim2D ? 8 : 16;
    if (desc.flags & kGLFormatMipStopsAtBlocks)
        return 4;
    return 1;
}

int LevelsOfSide(int side)
{
    int levels = 1;
    while (side > 1)
    {
        side >>= 1;
        ++levels;
    }
    return levels;
}

GLenum InternalFormatAtLevel(const CallLayerGLES& layer, const GLFormatDesc& desc)
{
    return layer.Level() == kLevelES20 ? desc.externalFormat : desc.internalFormat;
}

GLenum PageCommitmentTarget(GLenum target)
{
    return target;
}
} // namespace

void CallLayerGLES::ForgetTextureUnit(int unit)
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    m_UnitTextures[unit] = kDeletedGLName;
    m_UnitTargets[unit] = 0;
}

void CallLayerGLES::BindSampler(int unit, std::uint32_t sampler)
{
    if (unit < 0 || unit >= kMaxTextureUnits || gl.glBindSampler == nullptr)
        return;
    if (m_CachingEnabled && m_UnitSamplers[unit] == sampler)
        return;
    m_UnitSamplers[unit] = sampler;
    gl.glBindSampler(unit, sampler);
}

void BindTextureOnUnit(CallLayerGLES& layer, int unit, std::uint32_t name, GLenum target)
{
    layer.SetActiveTexture(unit);
    layer.BindTexture(name, target);
}

void SetTextureOnUnit(DeviceStateGLES& state, std::uint32_t name, GLenum target, int unit,
                      int samplerKind)
{
    if (unit < 0 || unit >= DeviceStateGLES::kTextureUnits || state.api == nullptr)
        return;
    CallLayerGLES& layer = *state.api;
    // Internal copies and deletions bind through the call layer alone, so the device's records
    // are checked against the layer's before a call is skipped.
    if (state.activeTextureUnit != unit || layer.ActiveTextureUnit() != unit)
    {
        layer.SetActiveTexture(unit);
        state.activeTextureUnit = unit;
    }
    DeviceStateGLES::TextureUnit& cached = state.textureUnits[unit];
    if (cached.samplerKind != samplerKind && layer.Features().hasComputeShaders)
    {
        std::uint32_t sampler = 0;
        if (samplerKind >= 0 && samplerKind < 4)
        {
            std::uint32_t& shared = state.sharedSamplers[samplerKind];
            if (shared == 0)
                shared = CreateSampler(layer, samplerKind & 1, (samplerKind & 2) ? 0 : 1, 0);
            sampler = shared;
        }
        layer.BindSampler(unit, sampler);
        cached.samplerKind = samplerKind;
    }
    if (std::uint32_t(unit) + 1 > state.unitsInUse)
        state.unitsInUse = std::uint32_t(unit) + 1;
    if (cached.name != std::int64_t(name) || layer.BoundTexture(unit) != name ||
        layer.BoundTextureTarget(unit) != target)
        layer.BindTexture(name, target);
    cached.name = name;
    cached.target = target;
}

void BindOnUnitZero(CallLayerGLES& layer, std::uint32_t name, GLenum target)
{
    DeviceStateGLES* state = CurrentDeviceStateGLES();
    if (state != nullptr && state->api == &layer)
        SetTextureOnUnit(*state, name, target, 0, 4);
    else
        BindTextureOnUnit(layer, 0, name, target);
}

std::uint32_t GenTexture(CallLayerGLES& layer)
{
    GLuint name = 0;
    layer.gl.glGenTextures(1, &name);
    return name;
}

std::uint32_t CreateTexture(CallLayerGLES& layer, GLenum target, GLFormatGLES row, int levels,
                            int width, int height, int depth)
{
    const std::uint32_t name = GenTexture(layer);
    AllocateTextureStorage(layer, name, target, row, levels, width, height, depth);
    return name;
}

int KeptTextureLevels(const GLFormatDesc& desc, GLFormatGLES row, int dimension, int levels)
{
    if (levels < 2)
        return 1;
    const int blockLevels = LevelsOfSide(MinimumBlockSide(desc, row, dimension));
    return levels < blockLevels ? 1 : levels - blockLevels + 1;
}

int AllocateTextureStorage(CallLayerGLES& layer, std::uint32_t name, GLenum target,
                           GLFormatGLES row, int levels, int width, int height, int depth)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLFormatDesc& desc = layer.Translation().GetGLFormatDesc(row);
    const int dimension = layer.Translation().TextureTargetToDimension(target);
    const int kept = KeptTextureLevels(desc, row, dimension, levels);
    auto& gl = layer.gl;

    ScopedTextureBinding binding(layer, name, target);
    if (caps.gles.hasTextureStorage)
    {
        GLint immutable = 0;
        gl.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        if (immutable != 0)
            return kept;
    }

    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER,
                       levels > 1 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (caps.gles.hasMipBaseLevel)
        gl.glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    if (caps.hasMipMaxLevel)
        gl.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, kept - 1);

    if (desc.flags & kGLFormatImmutable)
    {
        const int storageLevels = caps.gles.hasMipMaxLevelOnUpload ? levels : kept;
        if (IsLayeredTarget(target))
            gl.glTexStorage3D(target, std::max(storageLevels, 1), desc.internalFormat, width,
                              height, depth);
        else
            gl.glTexStorage2D(target, std::max(storageLevels, 1), desc.internalFormat, width,
                              height);
        return kept;
    }

    const bool compressed = (desc.flags & kGLFormatCompressed) != 0;
    const GLenum internal = compressed ? desc.internalFormat : InternalFormatAtLevel(layer, desc);
    auto allocate2D = [&](GLenum imageTarget) {
        if (compressed)
            gl.glCompressedTexImage2D(imageTarget, 0, internal, width, height, 0, 0, nullptr);
        else
            gl.glTexImage2D(imageTarget, 0, internal, width, height, 0, desc.externalFormat,
                            desc.type, nullptr);
    };
    if (IsLayeredTarget(target))
    {
        if (compressed)
            gl.glCompressedTexImage3D(target, 0, internal, width, height, depth, 0, 0, nullptr);
        else
            gl.glTexImage3D(target, 0, internal, width, height, depth, 0, desc.externalFormat,
                            desc.type, nullptr);
    }
    else if (target == GL_TEXTURE_CUBE_MAP)
    {
        for (int face = 0; face < 6; ++face)
            allocate2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face);
    }
    else
    {
        allocate2D(target);
    }
    if (kept > 1)
        gl.glGenerateMipmap(target);
    return kept;
}

void UploadTextureImage(CallLayerGLES& layer, std::uint32_t name, GLenum target, int faceOrLayer,
                        GLFormatGLES row, int level, int width, int height, int depth,
                        int imageSize, const void* data)
{
    const GLFormatDesc& desc = layer.Translation().GetGLFormatDesc(row);
    auto& gl = layer.gl;
    ScopedTextureBinding binding(layer, name, target);
    const GLenum imageTarget =
        target == GL_TEXTURE_CUBE_MAP ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + faceOrLayer)
                                      : target;
    const bool compressed = (desc.flags & kGLFormatCompressed) != 0;
    const bool array = IsArrayTarget(target);

    if (compressed && ((desc.flags & kGLFormatImmutable) || array))
    {
        if (array)
            gl.glCompressedTexSubImage3D(target, level, 0, 0, faceOrLayer, width, height, depth,
                                         desc.internalFormat, imageSize, data);
        else
            gl.glCompressedTexSubImage2D(imageTarget, level, 0, 0, width, height,
                                         desc.internalFormat, imageSize, data);
        return;
    }
    if (compressed)
    {
        gl.glCompressedTexImage2D(imageTarget, level, desc.internalFormat, width, height, 0,
                                  imageSize, data);
        return;
    }
    if (target == GL_TEXTURE_3D)
    {
        if (desc.flags & kGLFormatImmutable)
            gl.glTexSubImage3D(target, level, 0, 0, 0, width, height, depth, desc.externalFormat,
                               desc.type, data);
        else
            gl.glTexImage3D(target, level, InternalFormatAtLevel(layer, desc), width, height,
                            depth, 0, desc.externalFormat, desc.type, data);
        return;
    }
    if (array)
    {
        gl.glTexSubImage3D(target, level, 0, 0, faceOrLayer, width, height, depth,
                           desc.externalFormat, desc.type, data);
        return;
    }
    if (desc.flags & kGLFormatImmutable)
        gl.glTexSubImage2D(imageTarget, level, 0, 0, width, height, desc.externalFormat, desc.type,
                           data);
    else
        gl.glTexImage2D(imageTarget, level, InternalFormatAtLevel(layer, desc), width, height, 0,
                        desc.externalFormat, desc.type, data);
}

void UploadTextureSubImage(CallLayerGLES& layer, std::uint32_t name, GLenum target,
                           GLFormatGLES row, int level, int x, int y, int z, int width,
                           int height, int depth, int imageSize, const void* data)
{
    const GLFormatDesc& desc = layer.Translation().GetGLFormatDesc(row);
    auto& gl = layer.gl;
    ScopedTextureBinding binding(layer, name, target);
    if (desc.flags & kGLFormatCompressed)
        gl.glCompressedTexSubImage2D(target, level, x, y, width, height, desc.internalFormat,
                                     imageSize, data);
    else if (target == GL_TEXTURE_3D)
        gl.glTexSubImage3D(target, level, x, y, z, width, height, depth, desc.externalFormat,
                           desc.type, data);
    else
        gl.glTexSubImage2D(target, level, x, y, width, height, desc.externalFormat, desc.type,
                           data);
}

void CopyImage(CallLayerGLES& layer, std::uint32_t source, GLenum sourceTarget, int sourceLevel,
               int sourceX, int sourceY, int sourceZ, std::uint32_t destination,
               GLenum destinationTarget, int destinationLevel, int destinationX,
               int destinationY, int destinationZ, int width, int height, int depth,
               int levelCount, int sliceCount)
{
    if (!GetGraphicsCaps().gles.hasCopyImage)
        return;
    for (int slice = 0; slice < sliceCount; ++slice)
        for (int level = 0; level < levelCount; ++level)
        {
            const int levelDepth =
                destinationTarget == GL_TEXTURE_3D ? std::max(depth >> level, 1) : depth;
            layer.gl.glCopyImageSubData(source, sourceTarget, sourceLevel + level, sourceX,
                                        sourceY, sourceZ + slice, destination, destinationTarget,
                                        destinationLevel + level, destinationX, destinationY,
                                        destinationZ + slice, std::max(width >> level, 1),
                                        std::max(height >> level, 1), levelDepth);
        }
}

void GenerateMipmaps(CallLayerGLES& layer, std::uint32_t name, GLenum target)
{
    ScopedTextureBinding binding(layer, name, target);
    layer.gl.glGenerateMipmap(target);
}

void SetTextureParameters(CallLayerGLES& layer, GLenum target, int filter, int wrap,
                          int anisotropy, bool hasMips, int compareMode, float mipBias,
                          int sRGBDecode)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    auto& gl = layer.gl;
    const GLenum wrapMode = GetWrapMode(wrap);
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    if (caps.has3DTextures)
        gl.glTexParameteri(target, GL_TEXTURE_WRAP_R, wrapMode);
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GetMagFilter(filter));
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GetMinFilter(filter, hasMips));
    if (anisotropy > 0 && caps.hasAnisoFilter)
        gl.glTexParameteri(target, kTextureMaxAnisotropy, std::min(anisotropy, caps.maxAnisotropy));
    if (caps.hasMipLevelBias)
        gl.glTexParameterf(target, kTextureLodBias, mipBias);
    if (caps.hasShadowComparisonSampling)
    {
        if (compareMode == 0)
        {
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        else if (compareMode == 1)
        {
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        }
    }
    if (caps.gles.hasTextureSRGBDecode)
        gl.glTexParameteri(target, kTextureSRGBDecode, GetSRGBDecode(sRGBDecode));
}

void ApplySwizzle(CallLayerGLES& layer, GLenum target, int swizzleRow)
{
    const GLenum* swizzle = GetSwizzle(swizzleRow);
    layer.gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
    layer.gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    layer.gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    layer.gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
}

void DeleteTexture(CallLayerGLES& layer, std::uint32_t& name)
{
    if (name == 0 || name == kDeletedGLName)
        return;
    const int previousUnit = layer.ActiveTextureUnit();
    const int units = std::min(GetGraphicsCaps().maxTextureUnits, CallLayerGLES::kMaxTextureUnits);
    for (int unit = 0; unit < units; ++unit)
        if (layer.BoundTexture(unit) == name)
            BindTextureOnUnit(layer, unit, 0, layer.BoundTextureTarget(unit));
    if (previousUnit >= 0)
        layer.SetActiveTexture(previousUnit);
    layer.gl.glDeleteTextures(1, &name);
    name = kDeletedGLName;
}

bool CreateSparseTexture(CallLayerGLES& layer, GLenum target, GLFormatGLES row, int levels,
                         int width, int height, int& tileWidth, int& tileHeight,
                         int& sparseLevels)
{
    const GLFormatDesc& desc = layer.Translation().GetGLFormatDesc(row);
    auto& gl = layer.gl;
    GLint tile[2] = {0, 0};
    gl.glGetInternalformativ(target, desc.internalFormat, kVirtualPageSizeX, 1, &tile[0]);
    gl.glGetInternalformativ(target, desc.internalFormat, kVirtualPageSizeY, 1, &tile[1]);
    tileWidth = tile[0];
    tileHeight = tile[1];
    auto fits = [](int size, int tileSize) {
        if (tileSize == -1)
            return true;
        if (tileSize == 0)
            return size == 0;
        return size % tileSize == 0;
    };
    if (!fits(width, tileWidth) || !fits(height, tileHeight))
    {
        ErrorString(FormatString("Sparse textures on OpenGL must be multiple of tile size. Tile "
                                 "size for this format is %ix%i; trying to create texture of "
                                 "size %ix%i",
                                 tileWidth, tileHeight, width, height));
        return false;
    }
    gl.glTexParameteri(target, kTextureSparse, 1);
    gl.glTexStorage2D(target, levels, desc.internalFormat, width, height);
    GLint sparse = 0;
    gl.glGetTexParameteriv(target, kNumSparseLevels, &sparse);
    sparseLevels = sparse;
    if (sparseLevels < levels)
        CommitTexturePages(layer, target, sparseLevels, 0, 0, 0,
                           std::max(width >> sparseLevels, 1), std::max(height >> sparseLevels, 1),
                           1, true);
    return true;
}

void CommitTexturePages(CallLayerGLES& layer, GLenum target, int level, int x, int y, int z,
                        int width, int height, int depth, bool commit)
{
    if (layer.gl.glTexPageCommitment == nullptr)
        return;
    layer.gl.glTexPageCommitment(PageCommitmentTarget(target), level, x, y, z, width, height,
                                 depth, commit ? GL_TRUE : GL_FALSE);
}

void AttachTextureBuffer(CallLayerGLES& layer, std::uint32_t name, GLFormatGLES row,
                         std::uint32_t buffer)
{
    ScopedTextureBinding binding(layer, name, GL_TEXTURE_BUFFER);
    layer.gl.glTexBuffer(GL_TEXTURE_BUFFER, layer.Translation().GetGLFormatDesc(row).internalFormat,
                         buffer);
}

GLenum TextureTargetForDimension(int dimension)
{
    switch (dimension)
    {
    case kTexDim2D: return GL_TEXTURE_2D;
    case kTexDim3D: return GL_TEXTURE_3D;
    case kTexDimCube: return GL_TEXTURE_CUBE_MAP;
    case kTexDim2DArray: return GL_TEXTURE_2D_ARRAY;
    case kTexDimCubeArray: return GL_TEXTURE_CUBE_MAP_ARRAY;
    default: return GL_TEXTURE_2D;
    }
}

std::uint32_t CreateSampler(CallLayerGLES& layer, int filter, int wrap, int anisotropy)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    auto& gl = layer.gl;
    GLuint sampler = 0;
    gl.glGenSamplers(1, &sampler);
    const GLenum wrapMode = GetWrapMode(wrap);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrapMode);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrapMode);
    if (caps.has3DTextures)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, wrapMode);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GetMagFilter(filter));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GetMinFilter(filter, false));
    if (anisotropy > 0 && caps.hasAnisoFilter)
        gl.glSamplerParameteri(sampler, kTextureMaxAnisotropy,
                               std::min(anisotropy, caps.maxAnisotropy));
    return sampler;
}

void DeleteSampler(CallLayerGLES& layer, std::uint32_t& sampler)
{
    if (sampler == 0 || sampler == kDeletedGLName)
        return;
    layer.gl.glDeleteSamplers(1, &sampler);
    sampler = kDeletedGLName;
}
