#pragma once

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "tests/Runtime/GfxDevice/opengles/GlesDeviceFixture.h"
#include "tests/Runtime/GfxDevice/opengles/ReferenceImage.h"
#include "tests/Runtime/GfxDevice/opengles/TextureReadback.h"

#include <array>
#include <cstring>
#include <vector>

// The GL ES device drawing into a bound colour target without culling, for the device layer's
// services; the target is read back top row first.
// Colours by vertex, placed by the device's view-projection and world matrices.
inline const char* const kCameraProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
out vec4 v_Colour;
uniform mat4 velta_ObjectToWorld;
uniform mat4 velta_MatrixVP;
void main() { v_Colour = in_COLOR0; gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0); }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec4 v_Colour;
out vec4 o_Colour;
void main() { o_Colour = v_Colour; }
#endif
)";

class GlesServicesPixelTest : public GlesDeviceTest
{
protected:
    void SetUp() override
    {
        GlesDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        m_Device->BindRasterStateObject(m_Device->MakeRasterStateObject(noCull));
        m_Target = BindWholeColorTarget();
        ASSERT_NE(m_Target, nullptr);
    }

    void TearDown() override
    {
        if (m_Device)
        {
            m_Device->ReleaseGpuProgram(m_Program);
            if (m_Texture != 0)
                m_Device->DropTexture(m_Texture);
            DropBoundColorTarget(m_Target);
        }
        GlesDeviceTest::TearDown();
    }

    void Use(const char* text)
    {
        GpuProgramSource source;
        source.data = text;
        source.dataSize = std::strlen(text);
        m_Program = m_Device->BuildGpuProgram(
            static_cast<GpuProgramType>(kShaderGpuProgramGLSLFirst + 2), source);
        ASSERT_NE(m_Program, nullptr);
        ASSERT_TRUE(m_Program->IsSupported());
        GpuProgram* programs[kShaderStageCount] = {m_Program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {};
        const std::uint8_t* streams[kShaderStageCount] = {};
        m_Device->BindShaderProgramsThreadable(programs, parameters, streams);
    }

    // A 4 x 4 texture of four coloured quadrants on unit 0.
    void BindQuadrantTexture()
    {
        std::vector<std::uint8_t> texels(4 * 4 * 4);
        const std::array<std::uint8_t, 4> quadrants[4] = {
            {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                for (int c = 0; c < 4; ++c)
                    texels[(y * 4 + x) * 4 + c] = quadrants[(y / 2) * 2 + x / 2][c];
        m_Texture = m_Device->AllocateTextureId();
        TextureUploadDesc upload;
        upload.data = texels.data();
        upload.dataSize = std::uint32_t(texels.size());
        upload.width = 4;
        upload.height = 4;
        upload.format = kTexFormatRGBA32;
        upload.mipCount = 1;
        m_Device->LoadTexture2DLevels(m_Texture, upload);
        const GfxTextureBinding binding = {0, -1, m_Texture, kTexDim2D};
        m_Device->BindTextures(kShaderStageFragment, 1, &binding);
    }

    // The target's texture, turned top row first.
    RgbaImage Read()
    {
        const std::vector<std::uint8_t> bottomUp =
            ReadTextureImage(m_Device->Api(), FindTextureGLES(m_Target->textureID)->name,
                             GL_TEXTURE_2D, kWidth, kHeight);
        RgbaImage image{kWidth, kHeight, std::vector<std::uint8_t>(bottomUp.size())};
        const std::size_t row = std::size_t(kWidth) * 4;
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&image.pixels[y * row], &bottomUp[(kHeight - 1 - y) * row], row);
        return image;
    }

    GpuProgram* m_Program = nullptr;
    TextureID m_Texture = 0;
    RenderSurfaceBase* m_Target = nullptr;
};

inline std::array<std::uint8_t, 4> PixelAt(const RgbaImage& image, int x, int y)
{
    const std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
