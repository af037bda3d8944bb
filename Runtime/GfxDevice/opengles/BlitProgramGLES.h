#pragma once

#include <cstdint>
#include <string>

class CallLayerGLES;

// A textured triangle over the whole viewport, for copying a texture into the bound render
// target where a framebuffer blit cannot be used. One per use site; program 0: not made yet.
struct BlitProgramGLES
{
    std::uint32_t program = 0;
    std::uint32_t vertexBuffer = 0;
    std::uint32_t indexBuffer = 0;
    int textureLocation = -1;
    int uvOffsetAndScaleLocation = -1;
};

// Output variants: 0 writes alpha 1, 1 keeps the texture's alpha.
enum BlitOutputVariant
{
    kBlitOpaque = 0,
    kBlitKeepAlpha = 1,
};

// The blit program's vertex and fragment text for a context level.
std::string BlitVertexSource(int level);
std::string BlitFragmentSource(int level, int outputVariant, bool convertToSRGB);

// Makes the program and its buffers once; later calls return at once whatever they ask.
// False when the program could not be made (the next call tries again).
bool EnsureBlitProgram(CallLayerGLES& gl, BlitProgramGLES& blit, int outputVariant,
                       bool convertToSRGB);
void DestroyBlitProgram(CallLayerGLES& gl, BlitProgramGLES& blit);

// Draws the GL texture over the current target and viewport with depth, stencil, blending and
// culling off; uvOffsetAndScale maps the triangle's 0-1 coordinates into the texture.
void DrawBlit(CallLayerGLES& gl, const BlitProgramGLES& blit, std::uint32_t glTexture,
              const float uvOffsetAndScale[4]);
void DrawBlitFull(CallLayerGLES& gl, const BlitProgramGLES& blit, std::uint32_t glTexture);
