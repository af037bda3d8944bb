#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalLayerSettings.h"
#include "Runtime/Core/Log/ConsolePrint.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/ComputeResourceBindings.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"
#include "tests/Runtime/GfxDevice/metal/MetalTestPrograms.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <vector>

namespace
{
// Redirects the console prints of a scope into a text.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        s_Text.clear();
        m_Previous = GetConsolePrintOverride();
        SetConsolePrintOverride(&Capture);
    }
    ~ConsoleCapture() { SetConsolePrintOverride(m_Previous); }
    const std::string& Text() const { return s_Text; }

private:
    static int Capture(int, const char* format, va_list arguments)
    {
        char line[4096];
        std::vsnprintf(line, sizeof line, format, arguments);
        s_Text += line;
        return 0;
    }
    static inline std::string s_Text;
    ConsolePrintOverride m_Previous;
};

struct Vertex
{
    float x, y, z;
    float r, g, b, a;
};

class GfxDeviceMetalTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Vertex = BuildProgram(kShaderGpuProgramMetalVS, "xlatMtlMain", kColourMetal);
        m_Fragment = BuildProgram(kShaderGpuProgramMetalFS, "xlatMtlFragment", kColourMetal);
        ASSERT_TRUE(m_Vertex != nullptr && m_Vertex->IsSupported());
        ASSERT_TRUE(m_Fragment != nullptr && m_Fragment->IsSupported());
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        m_Device->BindRasterStateObject(m_Device->MakeRasterStateObject(noCull));
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Device->StoreWorldMatrix(identity);
        VertexChannelsInfo channels{};
        channels.channels[0] = {0, 0, 0, 3};
        channels.channels[2] = {0, 12, 0, 4};
        m_Declaration = m_Device->LookupVertexDeclaration(channels);
    }

    void TearDown() override
    {
        if (m_Device)
        {
            m_Device->DestroyGfxBuffer(m_Vertices);
            m_Device->ReleaseGpuProgram(m_Vertex);
            m_Device->ReleaseGpuProgram(m_Fragment);
        }
        MetalDeviceTest::TearDown();
    }

    void Bind()
    {
        GpuProgram* programs[kShaderStageCount] = {m_Vertex, m_Fragment};
        const GpuProgramParameters* parameters[kShaderStageCount] = {};
        const std::uint8_t* streams[kShaderStageCount] = {};
        m_Device->BindShaderProgramsThreadable(programs, parameters, streams);
    }

    void SetVertices(const std::vector<Vertex>& vertices)
    {
        m_Device->DestroyGfxBuffer(m_Vertices);
        GfxBufferDesc desc;
        desc.size = static_cast<std::uint32_t>(vertices.size() * sizeof(Vertex));
        desc.stride = sizeof(Vertex);
        desc.mode = kGfxBufferModeDynamic;
        m_Vertices = m_Device->MakeGfxBuffer(desc, vertices.data());
    }

    void Draw(std::uint32_t vertexCount)
    {
        GfxBuffer* streams[1] = {m_Vertices};
        const std::uint32_t stride = sizeof(Vertex);
        DrawBufferRange range;
        range.vertexCount = vertexCount;
        m_Device->DrawBufferRanges(nullptr, streams, &stride, 1, &range, 1, m_Declaration);
    }

    // The back buffer's pixel at (x, y) from the top left.
    std::array<int, 4> Pixel(int x, int y)
    {
        std::uint8_t rgba[4] = {};
        EXPECT_TRUE(m_Device->CaptureBackBufferPixels(x, kHeight - 1 - y, 1, 1, rgba));
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    static std::vector<Vertex> Rectangle(float x0, float y0, float x1, float y1, std::array<float, 3> c)
    {
        return {{x0, y0, 0, c[0], c[1], c[2], 1}, {x1, y0, 0, c[0], c[1], c[2], 1}, {x1, y1, 0, c[0], c[1], c[2], 1},
                {x0, y0, 0, c[0], c[1], c[2], 1}, {x1, y1, 0, c[0], c[1], c[2], 1}, {x0, y1, 0, c[0], c[1], c[2], 1}};
    }

    void ClearBlack()
    {
        const float black[4] = {0, 0, 0, 1};
        m_Device->ClearTarget(kGfxClearAll, black, 1.0f, 0);
    }

    GpuProgram* m_Vertex = nullptr;
    GpuProgram* m_Fragment = nullptr;
    GfxBuffer* m_Vertices = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
};
} // namespace

TEST_F(GfxDeviceMetalTest, ProgramBytesThatDoNotBuildReportWhy)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool supported;
        const char* printed;
    };
    const char* const broken = "#include <metal_stdlib>\nvertex float4 main0( {\n";
    std::string unterminated(4, '\0');
    const std::uint32_t offset = 8;
    std::memcpy(unterminated.data(), &offset, 4);
    unterminated += "abcd";
    unterminated += kColourMetal;
    std::string offsetPastEnd(4, '\0');
    const std::uint32_t past = 1000;
    std::memcpy(offsetPastEnd.data(), &past, 4);
    offsetPastEnd += "main";
    const Case cases[] = {
        {"text outside the subset", MetalProgramBytes("main0", broken), false, "program_source:2:"},
        {"an entry the text lacks", MetalProgramBytes("noSuchEntry", kColourMetal), false,
         "Metal: Failed to get shader entry point 'noSuchEntry'"},
        // The name must end before the text starts.
        {"an unterminated entry name", unterminated, true, ""},
        {"a text offset past the bytes", offsetPastEnd, true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedLogCapture log;
        ConsoleCapture console;
        GpuProgramSource source;
        source.data = c.bytes.data();
        source.dataSize = c.bytes.size();
        GpuProgram* program = m_Device->BuildGpuProgram(kShaderGpuProgramMetalVS, source);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->IsSupported(), c.supported);
        EXPECT_NE(console.Text().find(c.printed), std::string::npos) << console.Text();
        // A program without a function draws nothing.
        GpuProgram* programs[kShaderStageCount] = {program, m_Fragment};
        const GpuProgramParameters* parameters[kShaderStageCount] = {};
        const std::uint8_t* streams[kShaderStageCount] = {};
        m_Device->BindShaderProgramsThreadable(programs, parameters, streams);
        EXPECT_FALSE(m_Device->IsProgramStageActive(kShaderStageVertex));
        m_Device->ReleaseGpuProgram(program);
    }
}

TEST_F(GfxDeviceMetalTest, ParametersOfTheTextReachTheDraw)
{
    // The program's parameter record names the constant buffer and its matrix; a property sheet
    // then moves the draw through ordinary constants.
    const char* const text = R"(#include <metal_stdlib>
using namespace metal;
struct VGlobals_Type
{
    float4 hlslcc_mtx4x4velta_ObjectToWorld[4];
    float4 _Tint;
    float _Shift;
};
struct Mtl_VertexIn
{
    float4 POSITION0 [[ attribute(0) ]] ;
};
struct Mtl_VertexOut
{
    float4 mtl_Position [[ position ]];
    float4 COLOR0 [[ user(COLOR0) ]];
};
vertex Mtl_VertexOut tinted(
    constant VGlobals_Type& VGlobals [[ buffer(0) ]],
    Mtl_VertexIn input [[ stage_in ]])
{
    Mtl_VertexOut output;
    output.mtl_Position = input.POSITION0 + float4(VGlobals._Shift, 0.0, 0.0, 0.0);
    output.COLOR0 = VGlobals._Tint;
    return output;
}
)";
    GpuProgramParameters parameters;
    GpuProgram* vertex = BuildProgram(kShaderGpuProgramMetalVS, "tinted", text, &parameters);
    ASSERT_TRUE(vertex != nullptr && vertex->IsSupported());
    ASSERT_EQ(parameters.GetConstantBuffers().size(), 1u);
    EXPECT_EQ(parameters.GetConstantBuffers()[0].size, 96);

    GpuProgram* programs[kShaderStageCount] = {vertex, m_Fragment};
    const GpuProgramParameters* records[kShaderStageCount] = {&parameters};
    ClearBlack();
    m_Device->BindShaderProgramsThreadable(programs, records, nullptr);
    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemDefault);
    sheet->SetVectorValue(PropertyIdForName("_Tint"), Vector4f(0, 1, 0, 1));
    sheet->SetFloatValue(PropertyIdForName("_Shift"), 1.0f);
    m_Device->ApplyPropertySheet(*sheet);
    sheet->Release();
    // A rectangle over the left half, shifted into the right half, in the tint.
    SetVertices(Rectangle(-1, -1, 0, 1, {1, 0, 0}));
    Draw(6);
    EXPECT_EQ(Pixel(kWidth / 4, kHeight / 2), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(3 * kWidth / 4, kHeight / 2), (std::array<int, 4>{0, 255, 0, 255}));
    m_Device->ReleaseGpuProgram(vertex);
    BuiltinShaderParamNames::Destroy();
}

TEST_F(GfxDeviceMetalTest, PipelinesAreCachedByProgramsLayoutAndState)
{
    ClearBlack();
    Bind();
    SetVertices(Rectangle(-1, -1, 1, 1, {1, 1, 1}));
    Draw(6);
    Draw(6);
    EXPECT_EQ(m_Device->PipelineCacheSize(), 1u);
    GfxBlendState additive;
    additive.renderTargets[0].dstBlend = kBlendOne;
    m_Device->BindBlendStateObject(m_Device->MakeBlendStateObject(additive));
    Draw(6);
    EXPECT_EQ(m_Device->PipelineCacheSize(), 2u);
    // Releasing a program drops the pipelines made with it.
    m_Device->ReleaseGpuProgram(m_Fragment);
    m_Fragment = nullptr;
    EXPECT_EQ(m_Device->PipelineCacheSize(), 0u);
}

TEST_F(GfxDeviceMetalTest, BlendingAddsToWhatTheTargetHolds)
{
    const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    m_Device->ClearTarget(kGfxClearAll, grey, 1.0f, 0);
    Bind();
    GfxBlendState additive;
    additive.renderTargets[0].dstBlend = kBlendOne;
    additive.renderTargets[0].dstBlendAlpha = kBlendOne;
    m_Device->BindBlendStateObject(m_Device->MakeBlendStateObject(additive));
    SetVertices(Rectangle(-1, -1, 1, 1, {0.5f, 0, 0}));
    Draw(6);
    const std::array<int, 4> pixel = Pixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(pixel[0], 191, 1);
    EXPECT_NEAR(pixel[1], 64, 1);
}

// Wireframe fill draws the triangles' edges: a point inside a triangle, away from the edges,
// keeps the clear colour until wireframe is turned off again. Clears ignore the setting.
TEST_F(GfxDeviceMetalTest, WireframeFillDrawsOnlyTheEdges)
{
    m_Device->SetWireframeFill(true);
    ClearBlack();
    Bind();
    SetVertices(Rectangle(-1, -1, 1, 1, {1, 0, 0}));
    Draw(6);
    bool diagonalDrawn = false;
    for (int x = kWidth / 2 - 2; x <= kWidth / 2 + 2; ++x)
        diagonalDrawn = diagonalDrawn || Pixel(x, kHeight / 2) == std::array<int, 4>{255, 0, 0, 255};
    EXPECT_TRUE(diagonalDrawn);
    EXPECT_EQ(Pixel(kWidth / 4, kHeight / 4), (std::array<int, 4>{0, 0, 0, 255}));
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    m_Device->ClearTarget(kGfxClearAll, grey, 1.0f, 0);
    EXPECT_NEAR(Pixel(kWidth / 4, kHeight / 4)[0], 128, 1);
    m_Device->SetWireframeFill(false);
    Draw(6);
    EXPECT_EQ(Pixel(kWidth / 4, kHeight / 4), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_F(GfxDeviceMetalTest, BufferWrittenWhileTheGpuMayReadItKeepsTheEarlierDraw)
{
    ClearBlack();
    Bind();
    SetVertices(Rectangle(-1, -1, 0, 1, {1, 0, 0}));
    Draw(6);
    // Not yet run on the GPU: the new vertices must not reach the first draw.
    const std::vector<Vertex> right = Rectangle(0, -1, 1, 1, {0, 0, 1});
    m_Device->UpdateGfxBuffer(m_Vertices, right.data(), 0, static_cast<std::uint32_t>(right.size() * sizeof(Vertex)));
    Draw(6);
    EXPECT_EQ(Pixel(kWidth / 4, kHeight / 2), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(3 * kWidth / 4, kHeight / 2), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(GfxDeviceMetalTest, WhatDeviceMemoryCannotHoldIsReportedAndSkipped)
{
    ClearBlack();
    Bind();
    SetVertices(Rectangle(-1, -1, 0, 1, {1, 0, 0}));
    Draw(6);
    {
        ScopedLogCapture log;
        SetMetalLayerDeviceMemoryLimit(1);
        SetVertices(Rectangle(0, -1, 1, 1, {0, 0, 1}));
        Draw(6);
        const std::uint8_t texel[4] = {255, 255, 255, 255};
        const TextureID texture = m_Device->AllocateTextureId();
        TextureUploadDesc upload;
        upload.data = texel;
        upload.dataSize = sizeof texel;
        upload.width = upload.height = 1;
        upload.format = kTexFormatRGBA32;
        m_Device->LoadTexture2DLevels(texture, upload);
        SetMetalLayerDeviceMemoryLimit(0);
        m_Device->DropTexture(texture);
        EXPECT_TRUE(log.Contains("Metal: could not create a buffer; draws from it are skipped"));
        EXPECT_TRUE(log.Contains("Metal: could not create a texture; it is not drawn"));
    }
    EXPECT_EQ(Pixel(kWidth / 4, kHeight / 2), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(3 * kWidth / 4, kHeight / 2), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST_F(GfxDeviceMetalTest, MultisampledTargetResolvesWhenThePassStores)
{
    const TextureID texture = m_Device->AllocateTextureId();
    RenderSurfaceBase* colour = m_Device->MakeColorSurface(texture, kWidth, kHeight, 4, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceBase* depth = m_Device->MakeDepthSurface(0, kWidth, kHeight, 4, 1, kTexDim2D, 2, 0);
    ASSERT_EQ(colour->flags & kSurfaceNoBackendObject, 0u);
    ASSERT_EQ(depth->flags & kSurfaceNoBackendObject, 0u);
    RenderTargetSetup setup;
    setup.color[0] = colour;
    setup.colorCount = 1;
    setup.depth = depth;
    m_Device->BindRenderTargets(setup);
    ClearBlack();
    Bind();
    // A triangle whose slanted edge crosses pixels: resolved edge pixels lie between the colours.
    SetVertices({{-1, -1, 0, 1, 1, 1, 1}, {1, -1, 0, 1, 1, 1, 1}, {-1, 1, 0, 1, 1, 1, 1}});
    Draw(3);
    std::vector<std::uint8_t> pixels(kWidth * kHeight * 4);
    auto* resolved = static_cast<MTLTexture*>(m_Device->NativeTextureHandle(texture));
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->sampleCount(), 1u);
    ASSERT_TRUE(m_Device->ReadTexturePixels(resolved, 0, 0, kWidth, kHeight, pixels.data()));
    int between = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        between += pixels[i] > 10 && pixels[i] < 245;
    EXPECT_GE(between, kWidth / 2);
    EXPECT_EQ(pixels[(kHeight - 1) * kWidth * 4], 255) << "the bottom-left corner is covered";
    EXPECT_EQ(pixels[(kWidth - 1) * 4], 0) << "the top-right corner is not";
    m_Device->BindRenderTargets(RenderTargetSetup{{m_Device->BackBufferColorSurface()}, m_Device->BackBufferDepthSurface(), 1});
    m_Device->DropRenderSurface(colour);
    m_Device->DropRenderSurface(depth);
}

TEST_F(GfxDeviceMetalTest, TextureRegionsCopyAndReadBack)
{
    std::vector<std::uint8_t> texels(8 * 8 * 4);
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<std::uint8_t>(i);
    TextureUploadDesc upload;
    upload.data = texels.data();
    upload.dataSize = static_cast<std::uint32_t>(texels.size());
    upload.width = upload.height = 8;
    upload.format = kTexFormatRGBA32;
    const TextureID source = m_Device->AllocateTextureId();
    const TextureID destination = m_Device->AllocateTextureId();
    m_Device->LoadTexture2DLevels(source, upload);
    std::vector<std::uint8_t> zeros(texels.size(), 0);
    upload.data = zeros.data();
    m_Device->LoadTexture2DLevels(destination, upload);
    m_Device->CopyTextureRegion(source, 0, 0, {2, 3, 4, 2}, destination, 0, 0, 1, 5);
    auto* copied = static_cast<MTLTexture*>(m_Device->NativeTextureHandle(destination));
    ASSERT_NE(copied, nullptr);
    std::vector<std::uint8_t> read(texels.size());
    ASSERT_TRUE(m_Device->ReadTexturePixels(copied, 0, 0, 8, 8, read.data()));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool inside = x >= 1 && x < 5 && y >= 5 && y < 7;
            const std::size_t at = (std::size_t(y) * 8 + x) * 4;
            const std::size_t from = (std::size_t(y - 5 + 3) * 8 + (x - 1 + 2)) * 4;
            ASSERT_EQ(read[at], inside ? texels[from] : 0) << x << "," << y;
        }
    // Data that ends before the last level is refused.
    ScopedLogCapture log;
    upload.mipCount = 4;
    m_Device->LoadTexture2DLevels(destination, upload);
    EXPECT_TRUE(log.Contains("Metal: texture data ends before its last level"));
    m_Device->DropTexture(source);
    m_Device->DropTexture(destination);
    EXPECT_EQ(m_Device->NativeTextureHandle(source), nullptr);
}

TEST_F(GfxDeviceMetalTest, ComputeKernelWritesABuffer)
{
    // Each thread adds a texel of its input texture to a word of its input buffer; the sum goes
    // to the output buffer, and the texel also to an output texture bound by a top-bit index.
    const std::string kernel = "#include <metal_stdlib>\nusing namespace metal;\n"
                               "kernel void computeMain(device uint* data [[buffer(0)]],\n"
                               "                        device uint* offsets [[buffer(3)]],\n"
                               "                        texture2d<float> source [[texture(2)]],\n"
                               "                        uint id [[thread_position_in_grid]])\n"
                               "{\n    data[id] = uint(source.read(uint2(id, 0)).r * 255.0 + 0.5) + offsets[id];\n}\n";
    auto withGroupSize = [&kernel](std::uint32_t x, std::uint32_t y, std::uint32_t z) {
        std::string code = kernel;
        const std::uint32_t size[3] = {x, y, z};
        code.append(reinterpret_cast<const char*>(size), 12);
        return code;
    };
    const std::string code = withGroupSize(8, 1, 1);
    ComputeProgram* program =
        m_Device->BuildComputeProgram(reinterpret_cast<const std::uint8_t*>(code.data()), code.size());
    ASSERT_NE(program, nullptr);
    const ComputeBufferID buffer = m_Device->AllocateComputeBufferId();
    const ComputeBufferID offsets = m_Device->AllocateComputeBufferId();
    m_Device->MakeComputeBuffer(buffer, 16, 4, 0);
    m_Device->MakeComputeBuffer(offsets, 16, 4, 0);
    std::uint32_t offsetWords[16];
    for (std::uint32_t i = 0; i < 16; ++i)
        offsetWords[i] = 1000 * i;
    m_Device->WriteComputeBuffer(offsets, offsetWords, sizeof offsetWords);
    std::vector<std::uint8_t> texels(16 * 4, 0);
    for (std::size_t x = 0; x < 16; ++x)
        texels[x * 4] = static_cast<std::uint8_t>(x * 3);
    TextureUploadDesc upload;
    upload.data = texels.data();
    upload.dataSize = static_cast<std::uint32_t>(texels.size());
    upload.width = 16;
    upload.height = 1;
    upload.format = kTexFormatRGBA32;
    const TextureID texture = m_Device->AllocateTextureId();
    m_Device->LoadTexture2DLevels(texture, upload);

    const std::int32_t textureIds[1] = {static_cast<std::int32_t>(texture)};
    const std::int32_t textureBindPoints[1] = {0x10000 | 2};
    const std::int32_t inputIds[1] = {static_cast<std::int32_t>(offsets)};
    const std::int32_t inputBindPoints[1] = {3};
    const std::int32_t outputIds[1] = {static_cast<std::int32_t>(buffer)};
    const std::uint32_t outputBindPoints[1] = {0};
    ComputeResourceBindings bindings;
    bindings.textureCount = 1;
    bindings.textureIds = textureIds;
    bindings.textureBindPoints = textureBindPoints;
    bindings.inputCount = 1;
    bindings.inputBufferIds = inputIds;
    bindings.inputBindPoints = inputBindPoints;
    bindings.outputCount = 1;
    bindings.outputBufferIds = outputIds;
    bindings.outputBindPoints = outputBindPoints;
    m_Device->BindComputeProgram(program);
    m_Device->BindComputeResources(program, bindings);
    m_Device->DispatchCompute(program, 2, 1, 1);
    std::uint32_t values[16] = {};
    m_Device->ReadComputeBuffer(buffer, values, sizeof values);
    for (std::uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(values[i], i * 3 + 1000 * i) << i;

    // The texture may also come as an output with the top bit of its index set.
    m_Device->WriteComputeBuffer(buffer, offsetWords, sizeof offsetWords);
    const std::int32_t outputTextures[2] = {0, static_cast<std::int32_t>(texture)};
    const std::int32_t outputBuffers[2] = {static_cast<std::int32_t>(buffer), 0};
    const std::uint32_t outputIndices[2] = {0, 0x80000000u | 2};
    bindings.textureCount = 0;
    bindings.outputCount = 2;
    bindings.outputBufferIds = outputBuffers;
    bindings.outputTextureIds = outputTextures;
    bindings.outputBindPoints = outputIndices;
    m_Device->BindComputeProgram(program);
    m_Device->BindComputeResources(program, bindings);
    m_Device->DispatchCompute(program, 2, 1, 1);
    m_Device->ReadComputeBuffer(buffer, values, sizeof values);
    for (std::uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(values[i], i * 3 + 1000 * i) << i;
    m_Device->DropTexture(texture);
    m_Device->DropComputeBuffer(offsets);
    m_Device->DropComputeProgram(program);
    m_Device->DropComputeBuffer(buffer);

    ScopedLogCapture quiet;
    ConsoleCapture console;
    const std::string tooLarge = withGroupSize(32, 32, 2);
    EXPECT_EQ(m_Device->BuildComputeProgram(reinterpret_cast<const std::uint8_t*>(tooLarge.data()), tooLarge.size()),
              nullptr);
    EXPECT_NE(console.Text().find("Metal: Compute shader has 2048 threads in a threadgroup which is more than "
                                  "the supported max of"),
              std::string::npos)
        << console.Text();
    m_Device->ClearRandomWriteTargets();
    m_Device->BindRandomWriteBuffer(8, buffer);
    EXPECT_TRUE(quiet.Contains("Random write target index out of bounds"));
    EXPECT_FALSE(m_Device->HasRandomWriteTargets());
}

// A kernel reads its constant blocks at the buffer indices they were filled for and runs as many
// groups as the arguments buffer holds: read by the GPU on a family-3 device, read from the
// buffer's contents on the CPU otherwise. Blocks with a negative index are not bound, and an
// arguments buffer without room for the counts dispatches nothing.
static void RunKernelWithConstantsIndirectly(GfxDevice& device)
{
    std::string code = "#include <metal_stdlib>\nusing namespace metal;\n"
                       "struct Scale { uint factor; };\nstruct Shift { uint amount; };\n"
                       "kernel void computeMain(device uint* data [[buffer(0)]],\n"
                       "                        constant Scale& scale [[buffer(2)]],\n"
                       "                        constant Shift& shift [[buffer(5)]],\n"
                       "                        uint id [[thread_position_in_grid]])\n"
                       "{\n    data[id] = id * scale.factor + shift.amount;\n}\n";
    const std::uint32_t groupSize[3] = {4, 1, 1};
    code.append(reinterpret_cast<const char*>(groupSize), 12);
    ComputeProgram* program =
        device.BuildComputeProgram(reinterpret_cast<const std::uint8_t*>(code.data()), code.size());
    ASSERT_NE(program, nullptr);
    const ComputeBufferID data = device.AllocateComputeBufferId();
    const ComputeBufferID arguments = device.AllocateComputeBufferId();
    device.MakeComputeBuffer(data, 16, 4, 0);
    device.MakeComputeBuffer(arguments, 8, 4, 0);
    const std::uint32_t counts[8] = {0, 3, 1, 1, 1, 1, 0, 0};
    device.WriteComputeBuffer(arguments, counts, sizeof counts);
    const std::int32_t outputIds[1] = {static_cast<std::int32_t>(data)};
    const std::uint32_t outputBindPoints[1] = {0};
    ComputeResourceBindings bindings;
    bindings.outputCount = 1;
    bindings.outputBufferIds = outputIds;
    bindings.outputBindPoints = outputBindPoints;

    bool& indirectOnGpu = GetGraphicsCaps().metal.metalGPUFamily3v1Buffers;
    const bool deviceHasIndirect = indirectOnGpu;
    const struct
    {
        bool gpuReadsCounts;
        std::uint32_t argumentsOffset;
        std::uint32_t factor;
        std::uint32_t threadsRun;
    } cases[] = {{true, 4, 10, 12}, {false, 4, 7, 12}, {true, 8, 3, 4}, {false, 6, 5, 0}, {true, 24, 5, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "GPU reads the counts " << c.gpuReadsCounts << ", offset " << c.argumentsOffset);
        indirectOnGpu = c.gpuReadsCounts;
        const std::uint32_t cleared[16] = {};
        device.WriteComputeBuffer(data, cleared, sizeof cleared);
        const std::uint32_t scale = c.factor, shift = 100, unused = 9;
        const void* blocks[3] = {&scale, &unused, &shift};
        const std::uint32_t sizes[3] = {4, 4, 4};
        const std::int32_t indices[3] = {2, -1, 5};
        device.BindComputeProgram(program);
        device.FillComputeConstantBuffers(program, 3, nullptr, blocks, sizes, indices);
        device.BindComputeResources(program, bindings);
        device.DispatchComputeIndirect(program, arguments, c.argumentsOffset);
        std::uint32_t values[16] = {};
        device.ReadComputeBuffer(data, values, sizeof values);
        for (std::uint32_t i = 0; i < 16; ++i)
            EXPECT_EQ(values[i], i < c.threadsRun ? i * c.factor + shift : 0u) << i;
    }
    indirectOnGpu = deviceHasIndirect;
    device.DropComputeBuffer(arguments);
    device.DropComputeBuffer(data);
    device.DropComputeProgram(program);
}

TEST_F(GfxDeviceMetalTest, KernelConstantsAndIndirectDispatch)
{
    RunKernelWithConstantsIndirectly(*m_Device);
}

// Behind the threaded client the blocks travel with their bytes to the render thread.
TEST_F(GfxDeviceMetalTest, KernelConstantsReachTheBackEndBehindTheThreadedClient)
{
    std::unique_ptr<GfxDeviceClient> client(CreateGfxDeviceClientFor(m_Device.release(), kGfxCreateThreaded));
    ASSERT_NE(client, nullptr);
    SetGfxDevice(client.get());
    RunKernelWithConstantsIndirectly(*client);
    SetGfxDevice(nullptr);
    client.reset();
    SetGfxThreadingMode(kGfxThreadingModeDirect);
}

TEST_F(GfxDeviceMetalTest, FramesPresentTheBackBufferThroughTheDisplayLayer)
{
    // More frames than may be in flight: each waits for a free slot rather than failing.
    const unsigned before = m_Device->DisplayLayer()->PresentedCount();
    for (int frame = 0; frame < 6; ++frame)
    {
        m_Device->OpenFrame();
        const float colour[4] = {frame / 10.0f, 0.5f, 0.0f, 1.0f};
        m_Device->ClearTarget(kGfxClearAll, colour, 1.0f, 0);
        Bind();
        SetVertices(Rectangle(-0.5f, -0.5f, 0.5f, 0.5f, {0, 0, 1}));
        Draw(6);
        m_Device->CloseFrame();
        m_Device->PresentBackBuffer();
    }
    m_Device->SubmitAndWait();
    EXPECT_EQ(m_Device->DisplayLayer()->PresentedCount(), before + 6);
    MTLTexture* shown = m_Device->DisplayLayer()->PresentedTexture();
    ASSERT_NE(shown, nullptr);
    std::uint8_t corner[4] = {}, centre[4] = {};
    ASSERT_TRUE(m_Device->ReadTexturePixels(shown, 0, 0, 1, 1, corner));
    ASSERT_TRUE(m_Device->ReadTexturePixels(shown, kWidth / 2, kHeight / 2, 1, 1, centre));
    EXPECT_EQ(corner[0], 128);
    EXPECT_EQ(corner[1], 128);
    EXPECT_EQ(centre[2], 255);
}
