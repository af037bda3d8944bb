#include "BuiltinShaderSources.h"
#include "MetalTestDevice.h"

#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLDepthStencilState.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/MTLParallelRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderPassDescriptor.h"
#include "Platform/Metal/MTLRenderPipelineState.h"
#include "Platform/Metal/MTLSamplerState.h"
#include "Platform/Metal/NSError.h"

#include <algorithm>
#include <array>
#include <string>
#include <thread>

namespace
{
class MTLDrawTest : public MetalTest
{
protected:
    MTLRef<MTLLibrary> Compile(const char* source)
    {
        NSError* error = nullptr;
        auto library = MTLRef<MTLLibrary>::Adopt(m_Device->newLibraryWithSource(source, nullptr, &error));
        EXPECT_TRUE(library) << (error ? error->localizedFailureReason() : "");
        return library;
    }

    MTLRef<MTLRenderPipelineState> Pipeline(MTLLibrary& library, const char* vertex, const char* fragment,
                                            MTLVertexDescriptor* vertices, NSError** error = nullptr,
                                            MTLPixelFormat depthFormat = MTLPixelFormatInvalid,
                                            MTLPixelFormat stencilFormat = MTLPixelFormatInvalid)
    {
        auto* descriptor = Autorelease(new MTLRenderPipelineDescriptor());
        auto vertexFunction = MTLRef<MTLFunction>::Adopt(library.newFunctionWithName(vertex));
        auto fragmentFunction = MTLRef<MTLFunction>::Adopt(library.newFunctionWithName(fragment));
        descriptor->setVertexFunction(vertexFunction.get());
        descriptor->setFragmentFunction(fragmentFunction.get());
        descriptor->setVertexDescriptor(vertices);
        descriptor->colorAttachments[0].pixelFormat = MTLPixelFormatRGBA8Unorm;
        descriptor->depthAttachmentPixelFormat = depthFormat;
        descriptor->stencilAttachmentPixelFormat = stencilFormat;
        descriptor->label = "Test";
        return MTLRef<MTLRenderPipelineState>::Adopt(
            m_Device->newRenderPipelineStateWithDescriptor(descriptor, error));
    }

    MTLRef<MTLBuffer> Bytes(const void* bytes, NSUInteger length)
    {
        return MTLRef<MTLBuffer>::Adopt(m_Device->newBufferWithBytes(bytes, length, MTLResourceStorageModeShared));
    }

    // The clear shader's constants with identity matrices.
    MTLRef<MTLBuffer> IdentityClearConstants()
    {
        std::array<float, 32> globals{};
        for (int column = 0; column < 4; ++column)
            globals[column * 4 + column] = globals[16 + column * 4 + column] = 1.0f;
        return Bytes(globals.data(), sizeof globals);
    }

    // A quad over the whole target, from position (x, y) and texture coordinate (u, v) in one
    // float4 attribute, drawn by a vertex and fragment function of `library`.
    struct TexturedQuad
    {
        MTLRef<MTLRenderPipelineState> pipeline;
        MTLRef<MTLBuffer> vertices;
        MTLRef<MTLBuffer> indices;

        void Bind(MTLRenderCommandEncoder* encoder) const
        {
            encoder->setRenderPipelineState(pipeline.get());
            encoder->setVertexBuffer(vertices.get(), 0, 0);
        }
        void Draw(MTLRenderCommandEncoder* encoder) const
        {
            encoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, 6, MTLIndexTypeUInt16, indices.get(), 0);
        }
    };

    TexturedQuad MakeTexturedQuad(MTLLibrary& library, const char* vertex, const char* fragment)
    {
        MTLVertexDescriptor* layout = MTLVertexDescriptor::vertexDescriptor();
        layout->attributes[0] = {MTLVertexFormatFloat4, 0, 0};
        layout->layouts[0].stride = 16;
        const float corners[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
        const uint16_t order[6] = {0, 1, 2, 2, 3, 0};
        return {Pipeline(library, vertex, fragment, layout), Bytes(corners, sizeof corners), Bytes(order, sizeof order)};
    }

    // Clears `target` to `clear` and runs `draw` in the same pass.
    template <class Draw>
    void RenderInto(MTLTexture* target, MTLClearColor clear, Draw draw)
    {
        MTLRenderPassDescriptor* pass = MTLRenderPassDescriptor::renderPassDescriptor();
        pass->colorAttachments[0].setTexture(target);
        pass->colorAttachments[0].loadAction = MTLLoadActionClear;
        pass->colorAttachments[0].clearColor = clear;
        MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
        MTLRenderCommandEncoder* encoder = commandBuffer->renderCommandEncoderWithDescriptor(pass);
        ASSERT_NE(encoder, nullptr);
        draw(encoder);
        encoder->endEncoding();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
    }
};

struct ClearVertex
{
    float position[4];
    unsigned char color[4];
};

MTLVertexDescriptor* ClearVertices()
{
    MTLVertexDescriptor* vertices = MTLVertexDescriptor::vertexDescriptor();
    // Vertices come from buffer 1; the shader's constants are its buffer 0.
    vertices->attributes[0] = {MTLVertexFormatFloat4, 0, 1};
    vertices->attributes[1] = {MTLVertexFormatUChar4Normalized, 16, 1};
    vertices->layouts[1].stride = sizeof(ClearVertex);
    return vertices;
}

// The clear shader with identity matrices draws the upper half of clip space: the top rows
// of the target, because the origin is at the top left.
TEST_F(MTLDrawTest, TheClearShaderFillsTheUpperHalfWithTheVertexColour)
{
    auto library = Compile(kClearShaderSource);
    ASSERT_TRUE(library);
    auto pipeline = Pipeline(*library, "mtlClearVertexShader", "mtlClearFragmentShader", ClearVertices());
    ASSERT_TRUE(pipeline);
    auto constants = IdentityClearConstants();
    const unsigned char colour[4] = {64, 128, 191, 255};
    const ClearVertex quad[6] = {{{-1, 0, 0.5f, 1}, {}}, {{-1, 1, 0.5f, 1}, {}}, {{1, 1, 0.5f, 1}, {}},
                                 {{1, 1, 0.5f, 1}, {}},  {{1, 0, 0.5f, 1}, {}},  {{-1, 0, 0.5f, 1}, {}}};
    std::array<ClearVertex, 6> vertices;
    for (int i = 0; i < 6; ++i)
    {
        vertices[i] = quad[i];
        std::copy(colour, colour + 4, vertices[i].color);
    }
    auto vertexBuffer = Bytes(vertices.data(), sizeof vertices);
    auto target = NewTexture(MTLPixelFormatRGBA8Unorm, 8, 8);
    RenderInto(target.get(), {0, 0, 0, 1}, [&](MTLRenderCommandEncoder* encoder) {
        encoder->setRenderPipelineState(pipeline.get());
        encoder->setVertexBuffer(constants.get(), 0, 0);
        encoder->setVertexBuffer(vertexBuffer.get(), 0, 1);
        encoder->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
    });
    const auto pixels = ReadAll(target.get(), 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const unsigned char* pixel = &pixels[(y * 8 + x) * 4];
            const std::array<unsigned char, 4> expected =
                y < 4 ? std::array<unsigned char, 4>{64, 128, 191, 255} : std::array<unsigned char, 4>{0, 0, 0, 255};
            ASSERT_EQ((std::array<unsigned char, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}), expected)
                << x << "," << y;
        }
}

// A draw records only the state that changed since the last one; every change must still reach
// the draw after it. Halves of the target: viewports and vertex buffers change between draws,
// then the same quad is culled by one of two cull modes, so exactly one half keeps its colour.
TEST_F(MTLDrawTest, StateChangedBetweenDrawsReachesTheNextDraw)
{
    auto library = Compile(kClearShaderSource);
    ASSERT_TRUE(library);
    auto pipeline = Pipeline(*library, "mtlClearVertexShader", "mtlClearFragmentShader", ClearVertices());
    ASSERT_TRUE(pipeline);
    auto constants = IdentityClearConstants();
    const auto quadOf = [&](std::array<unsigned char, 4> colour) {
        std::array<ClearVertex, 6> quad = {{{{-1, -1, 0.5f, 1}, {}},
                                            {{-1, 1, 0.5f, 1}, {}},
                                            {{1, 1, 0.5f, 1}, {}},
                                            {{1, 1, 0.5f, 1}, {}},
                                            {{1, -1, 0.5f, 1}, {}},
                                            {{-1, -1, 0.5f, 1}, {}}}};
        for (ClearVertex& vertex : quad)
            std::copy(colour.begin(), colour.end(), vertex.color);
        return Bytes(quad.data(), sizeof quad);
    };
    const std::array<unsigned char, 4> red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    auto redQuad = quadOf(red), greenQuad = quadOf(green), blueQuad = quadOf(blue);
    auto target = NewTexture(MTLPixelFormatRGBA8Unorm, 8, 8);
    RenderInto(target.get(), {0, 0, 0, 1}, [&](MTLRenderCommandEncoder* encoder) {
        encoder->setRenderPipelineState(pipeline.get());
        encoder->setVertexBuffer(constants.get(), 0, 0);
        const auto draw = [&](MTLBuffer* quad, double originX, MTLCullMode cull) {
            encoder->setViewport({originX, 0, 4, 8, 0, 1});
            encoder->setCullMode(cull);
            encoder->setVertexBuffer(quad, 0, 1);
            encoder->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
        };
        draw(redQuad.get(), 0, MTLCullModeNone);
        draw(greenQuad.get(), 4, MTLCullModeNone);
        draw(blueQuad.get(), 0, MTLCullModeFront);
        draw(blueQuad.get(), 4, MTLCullModeBack);
    });
    const auto pixels = ReadAll(target.get(), 4);
    const auto at = [&](int x) {
        const unsigned char* pixel = &pixels[(4 * 8 + x) * 4];
        return std::array<unsigned char, 4>{pixel[0], pixel[1], pixel[2], pixel[3]};
    };
    const bool leftBlue = at(1) == blue;
    const bool rightBlue = at(6) == blue;
    EXPECT_NE(leftBlue, rightBlue);
    EXPECT_EQ(at(1), leftBlue ? blue : red);
    EXPECT_EQ(at(6), rightBlue ? blue : green);
}
} // namespace

namespace
{
// The blit shader samples the source at the target's pixel centres; a source of the target's
// size comes back texel for texel, the first row at the top.
TEST_F(MTLDrawTest, TheBlitShaderCopiesATextureWithTheTopRowFirst)
{
    auto library = Compile(kBlitShaderSource);
    ASSERT_TRUE(library);
    TexturedQuad quad = MakeTexturedQuad(*library, "vprog", "fshader");
    ASSERT_TRUE(quad.pipeline);

    const std::vector<unsigned char> texels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40};
    auto source = NewTexture(MTLPixelFormatRGBA8Unorm, 2, 2);
    source->replaceRegion(MTLRegionMake2D(0, 0, 2, 2), 0, texels.data(), 8);
    auto target = NewTexture(MTLPixelFormatRGBA8Unorm, 2, 2);
    RenderInto(target.get(), {0, 0, 0, 0}, [&](MTLRenderCommandEncoder* encoder) {
        quad.Bind(encoder);
        encoder->setFragmentTexture(source.get(), 0);
        quad.Draw(encoder);
    });
    EXPECT_EQ(ReadAll(target.get(), 4), texels);
}

TEST_F(MTLDrawTest, DrawsMissingWhatThePipelineReadsAreSkipped)
{
    auto library = Compile(kBlitShaderSource);
    MTLVertexDescriptor* vertices = MTLVertexDescriptor::vertexDescriptor();
    vertices->attributes[0] = {MTLVertexFormatFloat4, 0, 0};
    vertices->layouts[0].stride = 16;
    auto pipeline = Pipeline(*library, "vprog", "fshader", vertices);
    const float quad[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
    auto vertexBuffer = Bytes(quad, sizeof quad);
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    auto indexBuffer = Bytes(indices, sizeof indices);
    auto target = NewTexture(MTLPixelFormatRGBA8Unorm, 2, 2);
    testing::internal::CaptureStderr();
    RenderInto(target.get(), {0, 0, 1, 1}, [&](MTLRenderCommandEncoder* encoder) {
        encoder->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 3);
        encoder->setRenderPipelineState(pipeline.get());
        encoder->setVertexBuffer(vertexBuffer.get(), 0, 0);
        encoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, 6, MTLIndexTypeUInt16, indexBuffer.get(), 0);
        encoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, 7, MTLIndexTypeUInt16, indexBuffer.get(), 0);
    });
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("without a render pipeline state"), std::string::npos) << printed;
    EXPECT_NE(printed.find("no fragment texture at index 0"), std::string::npos) << printed;
    EXPECT_NE(printed.find("outside their buffer"), std::string::npos) << printed;
    EXPECT_EQ(ReadAll(target.get(), 4), (std::vector<unsigned char>{0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255}));
}

TEST_F(MTLDrawTest, APipelineWhoseVertexInputsAreNotDescribedFailsWithItsReason)
{
    auto library = Compile(kClearShaderSource);
    MTLVertexDescriptor* vertices = MTLVertexDescriptor::vertexDescriptor();
    vertices->attributes[0] = {MTLVertexFormatFloat4, 0, 1};
    vertices->layouts[1].stride = 16;
    NSError* error = nullptr;
    EXPECT_FALSE(Pipeline(*library, "mtlClearVertexShader", "mtlClearFragmentShader", vertices, &error));
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->localizedFailureReason(), "vertex attribute 1 has no usable format or buffer");
}
} // namespace

namespace
{
std::vector<ClearVertex> FullScreenQuad(float depth, std::array<unsigned char, 4> colour)
{
    const float corners[6][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    std::vector<ClearVertex> vertices(6);
    for (int i = 0; i < 6; ++i)
    {
        vertices[i] = {{corners[i][0], corners[i][1], depth, 1}, {}};
        std::copy(colour.begin(), colour.end(), vertices[i].color);
    }
    return vertices;
}

// Depth 0 to 1 reaches the depth attachment as given: a quad in front of the cleared depth is
// drawn and writes its depth, and a later one behind it stays hidden.
TEST_F(MTLDrawTest, TheDepthTestUsesClipDepthZeroToOne)
{
    auto library = Compile(kClearShaderSource);
    auto pipeline = Pipeline(*library, "mtlClearVertexShader", "mtlClearFragmentShader", ClearVertices(),
                             nullptr, MTLPixelFormatDepth32Float);
    ASSERT_TRUE(pipeline);
    std::array<float, 32> globals{};
    for (int column = 0; column < 4; ++column)
        globals[column * 4 + column] = globals[16 + column * 4 + column] = 1.0f;
    auto constants = Bytes(globals.data(), sizeof globals);
    auto behind = FullScreenQuad(0.75f, {255, 0, 0, 255});
    auto front = FullScreenQuad(0.25f, {0, 255, 0, 255});
    auto behindBuffer = Bytes(behind.data(), behind.size() * sizeof(ClearVertex));
    auto frontBuffer = Bytes(front.data(), front.size() * sizeof(ClearVertex));
    auto* depthDescriptor = Autorelease(new MTLDepthStencilDescriptor());
    depthDescriptor->depthCompareFunction = MTLCompareFunctionLessEqual;
    depthDescriptor->depthWriteEnabled = true;
    auto depthState = MTLRef<MTLDepthStencilState>::Adopt(m_Device->newDepthStencilStateWithDescriptor(depthDescriptor));

    auto color = NewTexture(MTLPixelFormatRGBA8Unorm, 4, 4);
    auto depth = NewTexture(MTLPixelFormatDepth32Float, 4, 4);
    MTLRenderPassDescriptor* pass = MTLRenderPassDescriptor::renderPassDescriptor();
    pass->colorAttachments[0].setTexture(color.get());
    pass->colorAttachments[0].loadAction = MTLLoadActionClear;
    pass->depthAttachment.setTexture(depth.get());
    pass->depthAttachment.loadAction = MTLLoadActionClear;
    pass->depthAttachment.clearDepth = 0.5;
    MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
    MTLRenderCommandEncoder* encoder = commandBuffer->renderCommandEncoderWithDescriptor(pass);
    encoder->setRenderPipelineState(pipeline.get());
    encoder->setDepthStencilState(depthState.get());
    encoder->setVertexBuffer(constants.get(), 0, 0);
    encoder->setVertexBuffer(frontBuffer.get(), 0, 1);
    encoder->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
    encoder->setVertexBuffer(behindBuffer.get(), 0, 1);
    encoder->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
    std::vector<float> depths(16);
    encoder->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();

    std::vector<unsigned char> green;
    for (int i = 0; i < 16; ++i)
        green.insert(green.end(), {0, 255, 0, 255});
    EXPECT_EQ(ReadAll(color.get(), 4), green);
    depth->getBytes(depths.data(), 16, MTLRegionMake2D(0, 0, 4, 4), 0);
    EXPECT_EQ(depths, std::vector<float>(16, 0.25f));
}
} // namespace

namespace
{
const char* const kSampledShaderSource =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct AppData { float4 in_pos [[attribute(0)]]; };\n"
    "struct Varyings { float4 position [[position]]; float2 uv; };\n"
    "vertex Varyings vmain(AppData input [[stage_in]])\n"
    "{\n"
    "    Varyings out = { float4(input.in_pos.xy, 0, 1), input.in_pos.zw };\n"
    "    return out;\n"
    "}\n"
    "fragment half4 fmain(Varyings input [[stage_in]], texture2d<half> tex [[texture(1)]],\n"
    "                     sampler smp [[sampler(2)]])\n"
    "{\n"
    "    return tex.sample(smp, input.uv);\n"
    "}\n";

// A nearest sampler state bound at the fragment stage magnifies each texel to a 2 x 2 block.
TEST_F(MTLDrawTest, SamplerStatesBoundAtTheirIndexFilterTheTexture)
{
    auto library = Compile(kSampledShaderSource);
    ASSERT_TRUE(library);
    TexturedQuad quad = MakeTexturedQuad(*library, "vmain", "fmain");
    ASSERT_TRUE(quad.pipeline);
    const std::vector<unsigned char> texels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40};
    auto source = NewTexture(MTLPixelFormatRGBA8Unorm, 2, 2);
    source->replaceRegion(MTLRegionMake2D(0, 0, 2, 2), 0, texels.data(), 8);
    auto* samplerDescriptor = Autorelease(new MTLSamplerDescriptor());
    auto sampler = MTLRef<MTLSamplerState>::Adopt(m_Device->newSamplerStateWithDescriptor(samplerDescriptor));
    ASSERT_TRUE(sampler);

    auto target = NewTexture(MTLPixelFormatRGBA8Unorm, 4, 4);
    testing::internal::CaptureStderr();
    RenderInto(target.get(), {0, 0, 0, 0}, [&](MTLRenderCommandEncoder* encoder) {
        quad.Bind(encoder);
        encoder->setFragmentTexture(source.get(), 1);
        quad.Draw(encoder);
        encoder->setFragmentSamplerState(sampler.get(), 2);
        quad.Draw(encoder);
    });
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no fragment sampler state at index 2"), std::string::npos);
    const auto pixels = ReadAll(target.get(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(pixels[(y * 4 + x) * 4 + c], texels[((y / 2) * 2 + x / 2) * 4 + c]) << x << "," << y;
}

// `sample(s, uv, level(n))` reads the asked level of a mipmapped texture: each level here has
// its own colour.
TEST_F(MTLDrawTest, SamplingAtALevelReadsThatLevel)
{
    std::string source = kSampledShaderSource;
    const std::string plain = "tex.sample(smp, input.uv)";
    source.replace(source.find(plain), plain.size(), "tex.sample(smp, input.uv, level(1.0 + 0.0))");
    auto library = Compile(source.c_str());
    ASSERT_TRUE(library);
    TexturedQuad quad = MakeTexturedQuad(*library, "vmain", "fmain");
    ASSERT_TRUE(quad.pipeline);
    auto* descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, 4, 4, true);
    auto texture = MTLRef<MTLTexture>::Adopt(m_Device->newTextureWithDescriptor(descriptor));
    ASSERT_TRUE(texture);
    const std::array<std::array<unsigned char, 4>, 3> colours = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}};
    for (NSUInteger level = 0; level < 3; ++level)
    {
        const NSUInteger side = 4 >> level;
        std::vector<unsigned char> texels;
        for (NSUInteger i = 0; i < side * side; ++i)
            texels.insert(texels.end(), colours[level].begin(), colours[level].end());
        texture->replaceRegion(MTLRegionMake2D(0, 0, side, side), level, texels.data(), side * 4);
    }
    auto* samplerDescriptor = Autorelease(new MTLSamplerDescriptor());
    samplerDescriptor->mipFilter = MTLSamplerMipFilterNearest;
    auto sampler = MTLRef<MTLSamplerState>::Adopt(m_Device->newSamplerStateWithDescriptor(samplerDescriptor));
    auto target = NewTexture(MTLPixelFormatRGBA8Unorm, 4, 4);
    RenderInto(target.get(), {0, 0, 0, 0}, [&](MTLRenderCommandEncoder* encoder) {
        quad.Bind(encoder);
        encoder->setFragmentTexture(texture.get(), 1);
        encoder->setFragmentSamplerState(sampler.get(), 2);
        quad.Draw(encoder);
    });
    const auto pixels = ReadAll(target.get(), 4);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ((std::array<unsigned char, 4>{pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]}),
                  colours[1])
            << i;
}
} // namespace

namespace
{
// Depth and stencil live in separate textures here as in the back end: the stencil texture's
// contents are loaded into the pass, drawn into and stored back.
TEST_F(MTLDrawTest, ASeparateStencilTextureIsLoadedDrawnAndStored)
{
    auto library = Compile(kClearShaderSource);
    auto pipeline = Pipeline(*library, "mtlClearVertexShader", "mtlClearFragmentShader", ClearVertices(), nullptr,
                             MTLPixelFormatDepth32Float, MTLPixelFormatStencil8);
    ASSERT_TRUE(pipeline);
    std::array<float, 32> globals{};
    for (int column = 0; column < 4; ++column)
        globals[column * 4 + column] = globals[16 + column * 4 + column] = 1.0f;
    auto constants = Bytes(globals.data(), sizeof globals);
    // The upper half of clip space: the top two rows of the 4 x 4 target.
    auto quad = FullScreenQuad(0.5f, {255, 255, 255, 255});
    for (auto& vertex : quad)
        vertex.position[1] = vertex.position[1] < 0 ? 0.0f : 1.0f;
    auto vertexBuffer = Bytes(quad.data(), quad.size() * sizeof(ClearVertex));
    auto* stencilDescriptor = Autorelease(new MTLDepthStencilDescriptor());
    MTLStencilDescriptor replace;
    replace.depthStencilPassOperation = MTLStencilOperationReplace;
    stencilDescriptor->frontFaceStencil = replace;
    stencilDescriptor->backFaceStencil = replace;
    auto stencilState = MTLRef<MTLDepthStencilState>::Adopt(m_Device->newDepthStencilStateWithDescriptor(stencilDescriptor));

    auto color = NewTexture(MTLPixelFormatRGBA8Unorm, 4, 4);
    auto depth = NewTexture(MTLPixelFormatDepth32Float, 4, 4);
    auto stencil = NewTexture(MTLPixelFormatStencil8, 4, 4);
    const std::vector<unsigned char> before(16, 0x33);
    stencil->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 0, before.data(), 4);
    MTLRenderPassDescriptor* pass = MTLRenderPassDescriptor::renderPassDescriptor();
    pass->colorAttachments[0].setTexture(color.get());
    pass->colorAttachments[0].loadAction = MTLLoadActionClear;
    pass->depthAttachment.setTexture(depth.get());
    pass->depthAttachment.loadAction = MTLLoadActionClear;
    pass->stencilAttachment.setTexture(stencil.get());
    pass->stencilAttachment.loadAction = MTLLoadActionLoad;
    pass->stencilAttachment.storeAction = MTLStoreActionStore;
    MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
    MTLRenderCommandEncoder* encoder = commandBuffer->renderCommandEncoderWithDescriptor(pass);
    encoder->setRenderPipelineState(pipeline.get());
    encoder->setDepthStencilState(stencilState.get());
    encoder->setStencilReferenceValue(0x5A);
    encoder->setVertexBuffer(constants.get(), 0, 0);
    encoder->setVertexBuffer(vertexBuffer.get(), 0, 1);
    encoder->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
    encoder->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();

    std::vector<unsigned char> expected(16, 0x33);
    std::fill(expected.begin(), expected.begin() + 8, 0x5A);
    EXPECT_EQ(ReadAll(stencil.get(), 1), expected);
}
} // namespace

namespace
{
std::array<unsigned char, 4> PixelAt(const std::vector<unsigned char>& pixels, int width, int x, int y)
{
    const unsigned char* pixel = &pixels[(y * width + x) * 4];
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// Sub-encoders record on their own threads, the later-made one first; the pass runs their work
// in the order they were made, so the later one's upper half lies over the earlier one's quad.
// The pass has a depth attachment, which every share must be recorded for.
TEST_F(MTLDrawTest, SubEncodersOfAParallelPassRunInTheOrderTheyWereMade)
{
    auto library = Compile(kClearShaderSource);
    auto pipeline = Pipeline(*library, "mtlClearVertexShader", "mtlClearFragmentShader", ClearVertices(),
                             nullptr, MTLPixelFormatDepth32Float);
    ASSERT_TRUE(pipeline);
    auto constants = IdentityClearConstants();
    const std::array<unsigned char, 4> red{255, 0, 0, 255}, green{0, 255, 0, 255};
    auto whole = FullScreenQuad(0.5f, red);
    auto upper = FullScreenQuad(0.5f, green);
    for (ClearVertex& vertex : upper)
        vertex.position[1] = std::max(vertex.position[1], 0.0f);
    auto wholeBuffer = Bytes(whole.data(), whole.size() * sizeof(ClearVertex));
    auto upperBuffer = Bytes(upper.data(), upper.size() * sizeof(ClearVertex));

    auto color = NewTexture(MTLPixelFormatRGBA8Unorm, 8, 8);
    auto depth = NewTexture(MTLPixelFormatDepth32Float, 8, 8);
    MTLRenderPassDescriptor* pass = MTLRenderPassDescriptor::renderPassDescriptor();
    pass->colorAttachments[0].setTexture(color.get());
    pass->colorAttachments[0].loadAction = MTLLoadActionClear;
    pass->colorAttachments[0].clearColor = {0, 0, 0, 1};
    pass->depthAttachment.setTexture(depth.get());
    pass->depthAttachment.loadAction = MTLLoadActionClear;
    MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
    MTLParallelRenderCommandEncoder* parallel = commandBuffer->parallelRenderCommandEncoderWithDescriptor(pass);
    ASSERT_NE(parallel, nullptr);
    EXPECT_EQ(commandBuffer->renderCommandEncoderWithDescriptor(pass), nullptr);
    auto first = MTLRef<MTLRenderCommandEncoder>::Share(parallel->renderCommandEncoder());
    auto second = MTLRef<MTLRenderCommandEncoder>::Share(parallel->renderCommandEncoder());
    ASSERT_TRUE(first && second);
    const auto record = [&](MTLRenderCommandEncoder* encoder, MTLBuffer* quad) {
        std::thread([&, encoder, quad] {
            encoder->setRenderPipelineState(pipeline.get());
            encoder->setVertexBuffer(constants.get(), 0, 0);
            encoder->setVertexBuffer(quad, 0, 1);
            encoder->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
            encoder->endEncoding();
        }).join();
    };
    record(second.get(), upperBuffer.get());
    record(first.get(), wholeBuffer.get());
    parallel->endEncoding();
    EXPECT_EQ(parallel->renderCommandEncoder(), nullptr);
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    EXPECT_EQ(commandBuffer->status(), MTLCommandBufferStatusCompleted);
    const auto pixels = ReadAll(color.get(), 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(PixelAt(pixels, 8, x, y), y < 4 ? green : red) << x << "," << y;
}

// Lines fill draws the triangles' edges only; the next draw's fill mode applies to it alone.
// The quad's diagonal crosses the left half, whose corners away from it stay clear; the right
// half is filled.
TEST_F(MTLDrawTest, LinesFillDrawsOnlyTheEdgesOfTriangles)
{
    auto library = Compile(kClearShaderSource);
    auto pipeline = Pipeline(*library, "mtlClearVertexShader", "mtlClearFragmentShader", ClearVertices());
    ASSERT_TRUE(pipeline);
    auto constants = IdentityClearConstants();
    const std::array<unsigned char, 4> black{0, 0, 0, 255}, blue{0, 0, 255, 255};
    auto quad = FullScreenQuad(0.5f, blue);
    auto quadBuffer = Bytes(quad.data(), quad.size() * sizeof(ClearVertex));
    auto target = NewTexture(MTLPixelFormatRGBA8Unorm, 32, 16);
    RenderInto(target.get(), {0, 0, 0, 1}, [&](MTLRenderCommandEncoder* encoder) {
        encoder->setRenderPipelineState(pipeline.get());
        encoder->setVertexBuffer(constants.get(), 0, 0);
        encoder->setVertexBuffer(quadBuffer.get(), 0, 1);
        encoder->setTriangleFillMode(MTLTriangleFillModeLines);
        encoder->setViewport({0, 0, 16, 16, 0, 1});
        encoder->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
        encoder->setTriangleFillMode(MTLTriangleFillModeFill);
        encoder->setViewport({16, 0, 16, 16, 0, 1});
        encoder->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
    });
    const auto pixels = ReadAll(target.get(), 4);
    EXPECT_EQ(PixelAt(pixels, 32, 8, 7), blue) << "on the diagonal";
    EXPECT_EQ(PixelAt(pixels, 32, 3, 3), black);
    EXPECT_EQ(PixelAt(pixels, 32, 12, 12), black);
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x)
            ASSERT_EQ(PixelAt(pixels, 32, x, y), blue) << x << "," << y;
}
} // namespace
