#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/ComputeResourceBindings.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/GfxDevice/opengles/GlCallCounter.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "tests/Runtime/GfxDevice/opengles/GlesDeviceFixture.h"
#include "tests/Runtime/GfxDevice/opengles/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// One text with both stages, as the shader layer hands it over.
const char* const kColourProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
out vec4 v_Colour;
uniform mat4 velta_ObjectToWorld;
void main() { v_Colour = in_COLOR0; gl_Position = velta_ObjectToWorld * in_POSITION0; }
#endif
#ifdef FRAGMENT
in vec4 v_Colour;
out vec4 o_Colour;
void main() { o_Colour = v_Colour; }
#endif
)";

struct Vertex
{
    float x, y, z;
    float r, g, b;
};

class GlesDrawTest : public GlesDeviceTest
{
protected:
    void SetUp() override
    {
        GlesDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Program = BuildProgram(kColourProgram);
        ASSERT_NE(m_Program, nullptr);
        ASSERT_TRUE(m_Program->IsSupported());
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        m_Device->BindRasterStateObject(m_Device->MakeRasterStateObject(noCull));
        VertexChannelsInfo channels{};
        channels.channels[0] = {0, 0, 0, 3};
        channels.channels[2] = {0, 12, 0, 3};
        m_Declaration = m_Device->LookupVertexDeclaration(channels);
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Device->StoreWorldMatrix(identity);
    }

    void TearDown() override
    {
        if (m_Device)
        {
            m_Device->DestroyGfxBuffer(m_Vertices);
            m_Device->DestroyGfxBuffer(m_Indices);
            m_Device->ReleaseGpuProgram(m_Program);
        }
        GlesDeviceTest::TearDown();
    }

    GpuProgram* BuildProgram(const char* text, const char* shaderName = nullptr)
    {
        GpuProgramSource source;
        source.shaderName = shaderName;
        source.data = text;
        source.dataSize = std::strlen(text);
        return m_Device->BuildGpuProgram(static_cast<GpuProgramType>(kShaderGpuProgramGLSLFirst + 2),
                                         source);
    }

    void Bind()
    {
        GpuProgram* programs[kShaderStageCount] = {m_Program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {};
        const std::uint8_t* streams[kShaderStageCount] = {};
        m_Device->BindShaderProgramsThreadable(programs, parameters, streams);
    }

    void SetVertices(const std::vector<Vertex>& vertices)
    {
        GfxBufferDesc desc;
        desc.size = static_cast<std::uint32_t>(vertices.size() * sizeof(Vertex));
        desc.stride = sizeof(Vertex);
        m_Vertices = m_Device->MakeGfxBuffer(desc, vertices.data());
    }

    void Draw(const DrawBufferRange& range, int count = 1)
    {
        std::vector<DrawBufferRange> ranges(count, range);
        GfxBuffer* streams[1] = {m_Vertices};
        const std::uint32_t strides[1] = {sizeof(Vertex)};
        m_Device->DrawBufferRanges(m_Indices, streams, strides, 1, ranges.data(), count,
                                   m_Declaration);
    }

    void ClearBlack()
    {
        const float colour[4] = {0, 0, 0, 1};
        m_Device->ClearTarget(kGfxClearAll, colour, 1.0f, 0);
    }

    RgbaImage Read() { return ReadFramebuffer(m_Device->Api(), kWidth, kHeight); }

    GpuProgram* m_Program = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
    GfxBuffer* m_Vertices = nullptr;
    GfxBuffer* m_Indices = nullptr;
};
} // namespace

TEST_F(GlesDrawTest, ATriangleThroughTheDevice)
{
    ClearBlack();
    SetVertices({{-0.75f, -0.75f, 0, 1, 0, 0}, {0.75f, -0.75f, 0, 0, 1, 0}, {0.0f, 0.75f, 0, 0, 0, 1}});
    Bind();
    DrawBufferRange range;
    range.vertexCount = 3;
    Draw(range);
    EXPECT_TRUE(MatchesReferenceImage(Read(), "gles_triangle"));
}

TEST_F(GlesDrawTest, AnIndexedQuadThroughTheDevice)
{
    const float grey[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    m_Device->ClearTarget(kGfxClearAll, grey, 1.0f, 0);
    SetVertices({{-0.5f, -0.5f, 0, 1, 1, 0},
                 {0.5f, -0.5f, 0, 0, 1, 1},
                 {0.5f, 0.5f, 0, 1, 0, 1},
                 {-0.5f, 0.5f, 0, 1, 1, 1}});
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    GfxBufferDesc desc;
    desc.size = sizeof indices;
    desc.target = kGfxBufferTargetIndex;
    m_Indices = m_Device->MakeGfxBuffer(desc, indices);
    Bind();
    DrawBufferRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    Draw(range);
    EXPECT_TRUE(MatchesReferenceImage(Read(), "gles_indexed_quad"));
}

TEST_F(GlesDrawTest, TheWorldMatrixReachesTheProgram)
{
    ClearBlack();
    SetVertices({{-0.75f, -0.75f, 0, 1, 0, 0}, {0.75f, -0.75f, 0, 0, 1, 0}, {0.0f, 0.75f, 0, 0, 0, 1}});
    Bind();
    Matrix4x4f away;
    away.SetIdentity();
    away(0, 3) = 10.0f;
    m_Device->StoreWorldMatrix(away);
    DrawBufferRange range;
    range.vertexCount = 3;
    Draw(range);
    const RgbaImage image = Read();
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        ASSERT_EQ(image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2], 0) << "pixel " << i / 4;
}

TEST_F(GlesDrawTest, RangesCountDrawsBatchesAndPrimitives)
{
    SetVertices({{-0.75f, -0.75f, 0, 1, 0, 0}, {0.75f, -0.75f, 0, 0, 1, 0}, {0.0f, 0.75f, 0, 0, 0, 1}});
    Bind();
    GfxDeviceStats::DrawStats& stats = m_Device->GetFrameStats().GetDrawStats();
    stats = GfxDeviceStats::DrawStats();
    DrawBufferRange range;
    range.vertexCount = 3;
    Draw(range, 2);
    EXPECT_EQ(stats.drawCalls, 2);
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.triangles, 2);
    EXPECT_EQ(stats.vertices, 6);
    struct Case
    {
        GfxPrimitiveType topology;
        std::uint32_t count;
        std::int32_t primitives;
    };
    for (Case c : {Case{kPrimitiveLineStrip, 1, 0}, Case{kPrimitiveLines, 2, 1},
                   Case{kPrimitiveTriangleStrip, 3, 1}, Case{kPrimitivePoints, 3, 3}})
    {
        stats = GfxDeviceStats::DrawStats();
        range.topology = c.topology;
        range.vertexCount = c.count;
        Draw(range);
        EXPECT_EQ(stats.triangles, c.primitives) << "topology " << c.topology;
    }
}

TEST_F(GlesDrawTest, AProgramThatDoesNotCompileStaysUnsupported)
{
    struct Case
    {
        const char* shaderName;
        const char* note;
    };
    for (Case c : {Case{nullptr, "Note: Creation of internal variant of shader '<unknown>' failed."},
                   Case{"Hidden/Broken", "Note: Creation of internal variant of shader 'Hidden/Broken' failed."}})
    {
        ScopedLogCapture capture;
        GpuProgram* broken = BuildProgram("#version 300 es\n#ifdef VERTEX\nvoid main() { nonsense; }\n#endif\n"
                                          "#ifdef FRAGMENT\nout highp vec4 o;\nvoid main() { o = vec4(1); }\n#endif\n",
                                          c.shaderName);
        ASSERT_NE(broken, nullptr);
        EXPECT_FALSE(broken->IsSupported());
        EXPECT_NE(capture.ConsoleText().find(c.note), std::string::npos) << capture.ConsoleText();
        GpuProgram* programs[kShaderStageCount] = {broken};
        m_Device->BindShaderProgramsThreadable(programs, nullptr, nullptr);
        EXPECT_FALSE(m_Device->IsProgramStageActive(kShaderStageVertex));
        m_Device->ReleaseGpuProgram(broken);
    }
}

TEST(GlslSourcePatching, StagesSplitFromOneText)
{
    GlslStageSources none = SplitGlslStages("  void main() {}\n");
    EXPECT_EQ(none.vertex, "void main() {}");
    EXPECT_EQ(none.fragment, "void main() {}");
    // A tab ends the stage name; a longer name is no stage block and stays shared.
    GlslStageSources tabbed =
        SplitGlslStages("shared\n#ifdef VERTEX\tvbody\n#endif\n#ifdef VERTEXA\nw\n#endif\n");
    EXPECT_NE(tabbed.vertex.find("vbody"), std::string::npos);
    EXPECT_EQ(tabbed.fragment.find("vbody"), std::string::npos);
    EXPECT_NE(tabbed.fragment.find("#ifdef VERTEXA"), std::string::npos);
    GlslStageSources shortHull = SplitGlslStages("shared\n#ifdef HULL\nh#endif\n");
    EXPECT_EQ(shortHull.hull, "h");
    GlslStageSources longHull = SplitGlslStages("shared\n#ifdef HULL\nhh#endif\n");
    EXPECT_EQ(longHull.hull.find("shared"), 0u);
}

TEST(GlslSourcePatching, PrecisionIsAddedOnlyOnESLevelsWithoutOne)
{
    const std::string plain = "#version 300 es\nout vec4 o;";
    EXPECT_EQ(AddFragmentPrecision(plain, 2, true), "#version 300 es\nprecision highp float;\nout vec4 o;");
    EXPECT_EQ(AddFragmentPrecision(plain, 2, false).find("precision mediump float;"), 16u);
    EXPECT_EQ(AddFragmentPrecision(plain, 6, true), plain);
    const std::string declared = "precision mediump float;\nout vec4 o;";
    EXPECT_EQ(AddFragmentPrecision(declared, 2, true), declared);
    EXPECT_EQ(PatchAdrenoES3("#version 300 es\n#extension X : enable\nbody"),
              "#version 300 es\n#extension X : enable\n#define VELTA_ADRENO_ES3 1\nbody");
}

namespace
{
const char* const kTintProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
void main() { gl_Position = in_POSITION0; }
#endif
#ifdef FRAGMENT
uniform float _Strength;
uniform vec4 _Tint;
out vec4 o_Colour;
void main() { o_Colour = _Tint * _Strength; }
#endif
)";
} // namespace

TEST_F(GlesDrawTest, SheetValuesReachTheProgramThroughItsParameters)
{
    BuiltinShaderParamNames::Create();
    GpuProgramParameters parameters;
    GpuProgramSource source;
    source.data = kTintProgram;
    source.dataSize = std::strlen(kTintProgram);
    source.parameters = &parameters;
    GpuProgram* tint = m_Device->BuildGpuProgram(
        static_cast<GpuProgramType>(kShaderGpuProgramGLSLFirst + 2), source);
    ASSERT_NE(tint, nullptr);
    ASSERT_TRUE(tint->IsSupported());
    EXPECT_EQ(parameters.GetGlobalValues().values.size(), 2u);

    ClearBlack();
    SetVertices({{-1, -1, 0, 0, 0, 0}, {3, -1, 0, 0, 0, 0}, {-1, 3, 0, 0, 0, 0}});
    GpuProgram* programs[kShaderStageCount] = {tint};
    const GpuProgramParameters* given[kShaderStageCount] = {&parameters};
    m_Device->BindShaderProgramsThreadable(programs, given, nullptr);
    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemDefault);
    sheet->SetVectorValue(PropertyIdForName("_Tint"), Vector4f(0.0f, 1.0f, 0.5f, 1.0f));
    sheet->SetFloatValue(PropertyIdForName("_Strength"), 0.5f);
    m_Device->ApplyPropertySheet(*sheet);
    sheet->Release();
    DrawBufferRange range;
    range.vertexCount = 3;
    Draw(range);
    std::uint8_t pixel[4] = {};
    GL().glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_NEAR(pixel[0], 0, 1);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_NEAR(pixel[2], 64, 1);
    m_Device->ReleaseGpuProgram(tint);
    BuiltinShaderParamNames::Destroy();
}

TEST_F(GlesDrawTest, AttributesBeyondTheContextsMaximumAreWarnedAbout)
{
    SetVertices({{-0.75f, -0.75f, 0, 1, 0, 0}, {0.75f, -0.75f, 0, 0, 1, 0}, {0.0f, 0.75f, 0, 0, 0, 1}});
    VertexChannelsInfo all{};
    for (int channel = 0; channel < VertexChannelsInfo::kChannelCount; ++channel)
        all.channels[channel] = {0, 0, 0, 3};
    GraphicsCaps& caps = GetGraphicsCaps();
    const int saved = caps.gles.maxVertexAttribs;
    caps.gles.maxVertexAttribs = 6;
    // No program bound: every channel of the layout takes an attribute.
    m_Device->BindShaderProgramsThreadable(nullptr, nullptr, nullptr);
    ScopedLogCapture capture;
    DrawBufferRange range;
    range.vertexCount = 3;
    GfxBuffer* streams[1] = {m_Vertices};
    const std::uint32_t strides[1] = {sizeof(Vertex)};
    m_Device->DrawBufferRanges(nullptr, streams, strides, 1, &range, 1,
                               m_Device->LookupVertexDeclaration(all));
    caps.gles.maxVertexAttribs = saved;
    const std::string console = capture.ConsoleText();
    EXPECT_NE(console.find("Trying to bind too many vertex attributes (got 6 max is 6)"), std::string::npos)
        << console;
    EXPECT_NE(console.find("(got 7 max is 6)"), std::string::npos) << console;
    EXPECT_EQ(console.find("(got 5 max is 6)"), std::string::npos) << console;
}

TEST_F(GlesDrawTest, AProgramWithMoreSamplersThanUnitsIsNotSupported)
{
    const char* twoSamplers = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
void main() { gl_Position = in_POSITION0; }
#endif
#ifdef FRAGMENT
uniform sampler2D _A;
uniform sampler2D _B;
out vec4 o;
void main() { o = texture(_A, vec2(0.5)) + texture(_B, vec2(0.5)); }
#endif
)";
    GraphicsCaps& caps = GetGraphicsCaps();
    const int saved = caps.maxTextureUnits;
    ScopedLogCapture capture;
    caps.maxTextureUnits = 2;
    GpuProgram* exact = BuildProgram(twoSamplers);
    caps.maxTextureUnits = 1;
    GpuProgram* over = BuildProgram(twoSamplers);
    caps.maxTextureUnits = saved;
    ASSERT_NE(exact, nullptr);
    ASSERT_NE(over, nullptr);
    EXPECT_TRUE(exact->IsSupported());
    EXPECT_FALSE(over->IsSupported());
    EXPECT_NE(capture.ConsoleText().find("Warning: Shader '<unknown>' exceeds the number of texture "
                                         "image units, marking as unsupported."),
              std::string::npos);
    m_Device->ReleaseGpuProgram(exact);
    m_Device->ReleaseGpuProgram(over);
}

TEST_F(GlesDrawTest, WithoutBaseVertexDrawsTheAttributesMoveOnlyWhenTheBaseVertexChanges)
{
    std::vector<Vertex> vertices(103, Vertex{0, 0, 0, 0, 0, 0});
    SetVertices(vertices);
    Bind();
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.gles.hasDrawBaseVertex;
    caps.gles.hasDrawBaseVertex = false;
    CountGlCalls<&GLEntryPoints::glVertexAttribPointer>(GL());
    DrawBufferRange ranges[3];
    for (DrawBufferRange& range : ranges)
        range.vertexCount = 3;
    ranges[2].baseVertex = 100;
    GfxBuffer* streams[1] = {m_Vertices};
    const std::uint32_t strides[1] = {sizeof(Vertex)};
    m_Device->DrawBufferRanges(nullptr, streams, strides, 1, ranges, 3, m_Declaration);
    caps.gles.hasDrawBaseVertex = saved;
    // Two attributes (position and colour), pointed twice: for the first and the third range.
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glVertexAttribPointer>(), 4);
    EXPECT_TRUE(GLES_CHECK("Base vertex draws"));
}

TEST_F(GlesDrawTest, AGeometryStageExpectingTrianglesReportsLineDrawsOnce)
{
    if (!GetGraphicsCaps().gles.hasGeometryShader)
        GTEST_SKIP() << "no geometry shaders on this context";
    const char* withGeometry = R"(#version 320 es
#ifdef VERTEX
in vec4 in_POSITION0;
void main() { gl_Position = in_POSITION0; }
#endif
#ifdef GEOMETRY
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
void main() { for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; EmitVertex(); } }
#endif
#ifdef FRAGMENT
out highp vec4 o;
void main() { o = vec4(1.0); }
#endif
)";
    GpuProgram* program = BuildProgram(withGeometry);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    EXPECT_EQ(GlslGpuProgramGLES::FromProgram(program)->GeometryInputTopology(), kPrimitiveTriangles);
    SetVertices({{-0.75f, -0.75f, 0, 1, 0, 0}, {0.75f, -0.75f, 0, 0, 1, 0}, {0.0f, 0.75f, 0, 0, 0, 1}});
    GpuProgram* programs[kShaderStageCount] = {program};
    m_Device->BindShaderProgramsThreadable(programs, nullptr, nullptr);
    EXPECT_TRUE(m_Device->IsProgramStageActive(kShaderStageGeometry));
    DrawBufferRange lines;
    lines.topology = kPrimitiveLines;
    lines.vertexCount = 2;
    {
        ScopedLogCapture capture;
        Draw(lines);
        Draw(lines);
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
        EXPECT_TRUE(capture.Contains("The given primitive topology does not match"));
    }
    m_Device->ReleaseGpuProgram(program);
    // GL refuses the mismatched draw itself; its error is drained here, quietly.
    ScopedLogCapture quiet;
    GLES_CHECK("Geometry topology");
}

TEST_F(GlesDrawTest, AnImmediateModeTriangleThroughTheStreamingBuffer)
{
    ClearBlack();
    Bind();
    m_Device->ImmediateBeginPrimitive(kPrimitiveTriangles);
    m_Device->ImmediateSetColor(1, 0, 0, 1);
    m_Device->ImmediateAddVertex(-0.75f, -0.75f, 0);
    m_Device->ImmediateSetColor(0, 1, 0, 1);
    m_Device->ImmediateAddVertex(0.75f, -0.75f, 0);
    m_Device->ImmediateSetColor(0, 0, 1, 1);
    m_Device->ImmediateAddVertex(0.0f, 0.75f, 0);
    m_Device->ImmediateEndAndDraw();
    EXPECT_TRUE(MatchesReferenceImage(Read(), "gles_triangle"));
}

TEST_F(GlesDrawTest, ImmediateModeQuadsAreDrawnAsTwoTriangles)
{
    ClearBlack();
    Bind();
    GfxDeviceStats::DrawStats& stats = m_Device->GetFrameStats().GetDrawStats();
    stats = GfxDeviceStats::DrawStats();
    m_Device->ImmediateBeginPrimitive(kPrimitiveQuads);
    m_Device->ImmediateSetColor(1, 1, 1, 1);
    m_Device->ImmediateAddVertex(-1, -1, 0);
    m_Device->ImmediateAddVertex(1, -1, 0);
    m_Device->ImmediateAddVertex(1, 1, 0);
    m_Device->ImmediateAddVertex(-1, 1, 0);
    m_Device->ImmediateEndAndDraw();
    EXPECT_EQ(stats.triangles, 2);
    const RgbaImage image = Read();
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        ASSERT_EQ(image.pixels[i], 255) << "pixel " << i / 4;
}

namespace
{
// The triangle of the draws above, made from the vertex number alone.
const char* const kProceduralTriangleProgram = R"(#version 300 es
#ifdef VERTEX
out vec4 v_Colour;
const vec2 kPositions[3] = vec2[3](vec2(-0.75, -0.75), vec2(0.75, -0.75), vec2(0.0, 0.75));
const vec3 kColours[3] = vec3[3](vec3(1.0, 0.0, 0.0), vec3(0.0, 1.0, 0.0), vec3(0.0, 0.0, 1.0));
void main()
{
    v_Colour = vec4(kColours[gl_VertexID], 1.0);
    gl_Position = vec4(kPositions[gl_VertexID], 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
in vec4 v_Colour;
out vec4 o_Colour;
void main() { o_Colour = v_Colour; }
#endif
)";

// Writes the arguments of one instance of three vertices (or indices) from the start.
const char* const kWriteArgumentsKernel = R"(#version 310 es
layout(local_size_x = 1) in;
layout(std430, binding = 0) buffer Arguments { uint words[]; };
void main()
{
    words[0] = 3u;
    words[1] = 1u;
    words[2] = 0u;
    words[3] = 0u;
    words[4] = 0u;
}
)";

constexpr ComputeBufferID kArguments = 7;

class GlesIndirectDrawTest : public GlesDrawTest
{
protected:
    void SetUp() override
    {
        GlesDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
        m_Device->MakeComputeBuffer(kArguments, 16, 4, 256);
        SetVertices(
            {{-0.75f, -0.75f, 0, 1, 0, 0}, {0.75f, -0.75f, 0, 0, 1, 0}, {0.0f, 0.75f, 0, 0, 0, 1}});
        ClearBlack();
    }

    void TearDown() override
    {
        if (m_Device)
            m_Device->DropComputeBuffer(kArguments);
        GlesDrawTest::TearDown();
    }

    void WriteArguments(std::vector<std::uint32_t> words)
    {
        words.resize(16, 0);
        m_Device->WriteComputeBuffer(kArguments, words.data(), 64);
    }

    void MakeTriangleIndices()
    {
        const std::uint16_t indices[3] = {0, 1, 2};
        GfxBufferDesc desc;
        desc.size = sizeof indices;
        desc.target = kGfxBufferTargetIndex;
        m_Indices = m_Device->MakeGfxBuffer(desc, indices);
    }

    void DrawIndirect(std::uint32_t offset, ComputeBufferID arguments = kArguments)
    {
        GfxBuffer* streams[1] = {m_Vertices};
        const std::uint32_t strides[1] = {sizeof(Vertex)};
        m_Device->DrawFromBuffersIndirect(m_Indices, streams, strides, 1, m_Declaration,
                                          kPrimitiveTriangles, arguments, offset);
    }

    bool NothingDrawn()
    {
        const RgbaImage image = Read();
        for (std::size_t i = 0; i < image.pixels.size(); i += 4)
            if (image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2] != 0)
                return false;
        return true;
    }
};
} // namespace

TEST_F(GlesIndirectDrawTest, BufferDrawsTakeTheirArgumentsFromAComputeBuffer)
{
    // Arrays read {count, instances, first vertex, 0} and elements {count, instances, first
    // index, base vertex, 0}, here 16 bytes into the buffer, behind words that would draw
    // nothing.
    Bind();
    for (bool indexed : {false, true})
    {
        SCOPED_TRACE(indexed ? "indexed" : "arrays");
        if (indexed)
            MakeTriangleIndices();
        ClearBlack();
        WriteArguments({0, 0, 0, 0, 3, 1, 0, 0, 0});
        DrawIndirect(16);
        EXPECT_TRUE(MatchesReferenceImage(Read(), "gles_triangle"));
    }
    EXPECT_TRUE(GLES_CHECK("Indirect draws"));
}

TEST_F(GlesIndirectDrawTest, ProceduralDrawsTakeArgumentsAComputeProgramWrote)
{
    const std::string kernel = kWriteArgumentsKernel;
    ComputeProgram* writer = m_Device->BuildComputeProgram(
        reinterpret_cast<const std::uint8_t*>(kernel.data()), kernel.size());
    ASSERT_NE(writer, nullptr);
    GpuProgram* procedural = BuildProgram(kProceduralTriangleProgram);
    ASSERT_TRUE(procedural->IsSupported());
    for (bool indexed : {false, true})
    {
        SCOPED_TRACE(indexed ? "indexed" : "arrays");
        WriteArguments({});
        const std::int32_t outputs[1] = {kArguments};
        const std::uint32_t bindPoints[1] = {0};
        ComputeResourceBindings bindings;
        bindings.outputCount = 1;
        bindings.outputBufferIds = outputs;
        bindings.outputBindPoints = bindPoints;
        m_Device->BindComputeProgram(writer);
        m_Device->BindComputeResources(writer, bindings);
        m_Device->DispatchCompute(writer, 1, 1, 1);

        GpuProgram* programs[kShaderStageCount] = {procedural};
        m_Device->BindShaderProgramsThreadable(programs, nullptr, nullptr);
        ClearBlack();
        if (indexed)
        {
            MakeTriangleIndices();
            m_Device->DrawProceduralIndexedIndirect(m_Indices, kPrimitiveTriangles, kArguments, 0);
        }
        else
        {
            m_Device->DrawProceduralIndirect(kPrimitiveTriangles, kArguments, 0);
        }
        EXPECT_TRUE(MatchesReferenceImage(Read(), "gles_triangle"));
    }
    m_Device->ReleaseGpuProgram(procedural);
    m_Device->DropComputeProgram(writer);
    EXPECT_TRUE(GLES_CHECK("Procedural indirect draws"));
}

TEST_F(GlesIndirectDrawTest, ArgumentsOutsideTheBufferDrawNothing)
{
    // The buffer holds 64 bytes: arrays need 16 of them at the offset, elements 20.
    Bind();
    WriteArguments({3, 1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 0, 3, 1, 0, 0});
    struct Case
    {
        const char* what;
        ComputeBufferID buffer;
        std::uint32_t offset;
        bool indexed;
    };
    const Case cases[] = {
        {"no buffer", 0, 0, false},
        {"unknown buffer", 99, 0, false},
        {"unaligned offset", kArguments, 2, false},
        {"offset past the end", kArguments, 52, false},
        {"elements past the end", kArguments, 48, true},
        {"huge offset", kArguments, 0xFFFFFFF0u, true},
    };
    for (const Case& c : cases)
    {
        if (c.indexed && m_Indices == nullptr)
            MakeTriangleIndices();
        ClearBlack();
        if (c.indexed)
            DrawIndirect(c.offset, c.buffer);
        else
            m_Device->DrawProceduralIndirect(kPrimitiveTriangles, c.buffer, c.offset);
        EXPECT_TRUE(NothingDrawn()) << c.what;
    }
    EXPECT_TRUE(GLES_CHECK("Refused indirect draws"));
}
