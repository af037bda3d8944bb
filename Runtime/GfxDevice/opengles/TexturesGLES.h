#pragma once

#include "Runtime/GfxDevice/opengles/TranslationGLES.h"

#include <cstdint>

class CallLayerGLES;
struct DeviceStateGLES;

// The texture-level GL work of the back end: names, storage, uploads, copies, sampling state,
// sparse pages, texture buffers and the sampler objects of internal copies. The device and the
// surface, copy and upload code decide what to create; these turn a format row and a target
// into GL calls. Each leaves the bindings of the active unit as it found them. Render thread
// only.

// Activates the unit and binds the texture there, each step skipped when cached.
void BindTextureOnUnit(CallLayerGLES& layer, int unit, std::uint32_t name, GLenum target);
// The device's texture-unit binding: activates the unit, binds the shared sampler object of
// the kind (0 point + clamp, 1 bilinear + clamp, 2 point + repeat, 3 bilinear + repeat, made
// on first use; 4 and above none) when it changed, then binds the texture when the unit's
// record holds another name.
void SetTextureOnUnit(DeviceStateGLES& state, std::uint32_t name, GLenum target, int unit,
                      int samplerKind);

// Binds on unit 0 with no sampler object: through the device's unit records when the layer is
// the current device's, else on the layer alone.
void BindOnUnitZero(CallLayerGLES& layer, std::uint32_t name, GLenum target);

std::uint32_t GenTexture(CallLayerGLES& layer);
// GenTexture with its storage allocated.
std::uint32_t CreateTexture(CallLayerGLES& layer, GLenum target, GLFormatGLES row, int levels,
                            int width, int height, int depth);
// Allocates immutable or classic storage; returns the number of levels the texture keeps (the
// smallest level stays at least one block of the format). A texture GL already reports as
// immutable is left untouched.
int AllocateTextureStorage(CallLayerGLES& layer, std::uint32_t name, GLenum target,
                           GLFormatGLES row, int levels, int width, int height, int depth);
// The levels of a chain of `levels` that the format keeps on a texture of this dimension.
int KeptTextureLevels(const GLFormatDesc& desc, GLFormatGLES row, int dimension, int levels);

// One image of a level: face (cube) or layer (arrays) `faceOrLayer`.
void UploadTextureImage(CallLayerGLES& layer, std::uint32_t name, GLenum target, int faceOrLayer,
                        GLFormatGLES row, int level, int width, int height, int depth,
                        int imageSize, const void* data);
void UploadTextureSubImage(CallLayerGLES& layer, std::uint32_t name, GLenum target,
                           GLFormatGLES row, int level, int x, int y, int z, int width,
                           int height, int depth, int imageSize, const void* data);

// glCopyImageSubData for every slice and level; nothing without hasCopyImage.
void CopyImage(CallLayerGLES& layer, std::uint32_t source, GLenum sourceTarget, int sourceLevel,
               int sourceX, int sourceY, int sourceZ, std::uint32_t destination,
               GLenum destinationTarget, int destinationLevel, int destinationX,
               int destinationY, int destinationZ, int width, int height, int depth,
               int levelCount, int sliceCount);
void GenerateMipmaps(CallLayerGLES& layer, std::uint32_t name, GLenum target);

// The sampling state of the texture bound on the active unit. compareMode 0 compares with
// GL_LEQUAL, 1 turns comparison off, others leave it.
void SetTextureParameters(CallLayerGLES& layer, GLenum target, int filter, int wrap,
                          int anisotropy, bool hasMips, int compareMode, float mipBias,
                          int sRGBDecode);
// `swizzleRow` indexes the swizzle table (a format row's swizzle field).
void ApplySwizzle(CallLayerGLES& layer, GLenum target, int swizzleRow);

// Unbinds the name from every unit holding it, deletes it and leaves 0xFFFFFFFF in `name`;
// 0 and 0xFFFFFFFF are ignored.
void DeleteTexture(CallLayerGLES& layer, std::uint32_t& name);

// Sparse storage on the texture bound on the active unit. False (logged) when the size is not
// a multiple of the format's tile size; the mip tail below the sparse levels is committed.
bool CreateSparseTexture(CallLayerGLES& layer, GLenum target, GLFormatGLES row, int levels,
                         int width, int height, int& tileWidth, int& tileHeight,
                         int& sparseLevels);
void CommitTexturePages(CallLayerGLES& layer, GLenum target, int level, int x, int y, int z,
                        int width, int height, int depth, bool commit);
void AttachTextureBuffer(CallLayerGLES& layer, std::uint32_t name, GLFormatGLES row,
                         std::uint32_t buffer);
GLenum TextureTargetForDimension(int dimension);

std::uint32_t CreateSampler(CallLayerGLES& layer, int filter, int wrap, int anisotropy);
void DeleteSampler(CallLayerGLES& layer, std::uint32_t& sampler);
