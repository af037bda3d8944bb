#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/Services/DrawingServices.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "tests/Runtime/GfxDevice/opengles/GlesDeviceFixture.h"
#include "tests/Runtime/GfxDevice/opengles/ReferenceImage.h"
#include "tests/Runtime/GfxDevice/opengles/TextureReadback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Meshes uploaded through their device buffers and drawn on the GL ES device with a fixed view
// and projection, read back and compared with their reference images.
namespace
{
// Colours by vertex, placed by the device's view-projection and world matrices.
const char* const kColourProgram = R"(#version 300 es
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

class MeshPixelTest : public GlesDeviceTest
{
protected:
    void SetUp() override
    {
        GlesDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterMeshClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        m_Device->BindRasterStateObject(m_Device->MakeRasterStateObject(noCull));
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Device->StoreWorldMatrix(identity);
        // The fixed view and projection: the unit square fills the middle of the target.
        Matrix4x4f view = identity;
        view[12] = -0.5f;
        view[13] = -0.5f;
        Matrix4x4f projection = identity;
        projection[0] = projection[5] = 1.5f;
        m_Device->StoreViewMatrix(view);
        m_Device->StoreProjectionMatrix(projection);
        m_Target = m_Device->MakeColorSurface(m_Device->AllocateTextureId(), kWidth, kHeight, 1, 1,
                                              kTexDim2D, kRTFormatARGB32, 0);
        ASSERT_NE(m_Target, nullptr);
        RenderTargetSetup setup;
        setup.color[0] = m_Target;
        setup.colorCount = 1;
        setup.flags = 0x10;
        m_Device->BindRenderTargets(setup);
        m_Device->SetViewportRect({0, 0, kWidth, kHeight});
        GpuProgramSource source;
        source.data = kColourProgram;
        source.dataSize = std::strlen(kColourProgram);
        m_Program = m_Device->BuildGpuProgram(
            static_cast<GpuProgramType>(kShaderGpuProgramGLSLFirst + 2), source);
        ASSERT_NE(m_Program, nullptr);
        GpuProgram* programs[kShaderStageCount] = {m_Program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {};
        const std::uint8_t* streams[kShaderStageCount] = {};
        m_Device->BindShaderProgramsThreadable(programs, parameters, streams);
    }

    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        m_Objects.clear();
        CleanupObjectModel();
        CleanupMeshVertexFormatManager();
        if (m_Device)
        {
            m_Device->ReleaseGpuProgram(m_Program);
            ScopedLogCapture quiet;
            m_Device->DropRenderSurface(m_Target);
        }
        GlesDeviceTest::TearDown();
    }

    Mesh* MakeMesh()
    {
        Object* object = ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<Mesh*>(object);
    }

    void Draw(Mesh& mesh)
    {
        MeshBuffers buffers;
        ASSERT_TRUE(mesh.GetMeshBuffers(buffers, (1u << kVertexChannelPosition) |
                                                     (1u << kVertexChannelColor)));
        for (std::uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
        {
            DrawBufferRange range = mesh.GetSubMeshDrawRange(i, false);
            range.instanceCount = 1;
            m_Device->DrawBufferRanges(buffers.indexBuffer, buffers.streams, buffers.strides,
                                       int(buffers.streamCount), &range, 1, buffers.declaration);
        }
    }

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
    RenderSurfaceBase* m_Target = nullptr;
    std::vector<Object*> m_Objects;
};
} // namespace

// A unit quad of four vertex colours in its first sub-mesh and a small triangle in a second,
// quad-topology range drawn from its triangle-list copy.
TEST_F(MeshPixelTest, AColouredMeshWithTwoSubMeshesMatchesItsReference)
{
    Mesh* mesh = MakeMesh();
    const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,
                               0.4f, 0.4f, -0.5f, 0.6f, 0.4f, -0.5f, 0.6f, 0.6f, -0.5f, 0.4f, 0.6f, -0.5f};
    const ColorRGBA32 colors[] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                  {255, 255, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                                  {255, 255, 255, 255}, {255, 255, 255, 255}};
    mesh->SetVertices(positions, 8);
    mesh->SetColors32(colors, 8);
    mesh->SetSubMeshCount(2, false);
    const std::uint32_t quad[] = {0, 1, 2, 0, 2, 3};
    const std::uint32_t inner[] = {4, 5, 6, 7};
    ASSERT_TRUE(mesh->SetTriangles(quad, 6, 0, kPrimitiveTriangles, true));
    ASSERT_TRUE(mesh->SetTriangles(inner, 4, 1, kPrimitiveQuads, true));

    const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    ClearActiveRenderTarget(*m_Device, kGfxClearAll, grey, 1.0f, 0);
    Draw(*mesh);
    EXPECT_TRUE(MatchesReferenceImage(Read(), "mesh_two_sub_meshes"));
}

// A mesh without colours drawn by a program that reads them gets the device's white default
// colour stream.
TEST_F(MeshPixelTest, AMeshWithoutColoursDrawsWithTheDefaultWhite)
{
    ASSERT_NE(GetGraphicsCaps().defaultVertexChannelMask & (1u << kVertexChannelColor), 0u);
    Mesh* mesh = MakeMesh();
    const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const std::uint32_t quad[] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(positions, 4);
    ASSERT_TRUE(mesh->SetTriangles(quad, 6, 0, kPrimitiveTriangles, true));

    const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    ClearActiveRenderTarget(*m_Device, kGfxClearAll, grey, 1.0f, 0);
    Draw(*mesh);
    const RgbaImage image = Read();
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p = &image.pixels[(std::size_t(y) * kWidth + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{64, 64, 64, 255}));
}
