#include "Runtime/GfxDevice/opengles/BlitProgramGLES.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/GlslCompileGLES.h"

namespace
{
const char* const kEs2Defines = "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n"
                                "#define VARYING_OUT varying\n#define FRAG_COLOR gl_FragColor\n"
                                "#define SAMPLE_TEXTURE_2D texture2D\n";
const char* const kDefines = "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n"
                             "#define VARYING_OUT out\n#define DECLARE_FRAG_COLOR out vec4 fragColor\n"
                             "#define FRAG_COLOR fragColor\n#define SAMPLE_TEXTURE_2D texture\n";
const char* const kLinearToSRGB =
    "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 - "
    "vec3(0.055), step(vec3(0.003130), c));\n}\n";

// (x, y, u, v) of one triangle that covers the viewport.
const float kTriangle[12] = {-1, 3, 0, 2, -1, -1, 0, 0, 3, -1, 2, 0};
const std::uint16_t kIndices[3] = {0, 1, 2};

const char* VersionLine(int level)
{
    if (level == kLevelES20)
        return "";
    return IsDesktopLevel(level) ? "#version 150" : "#version 300 es";
}

std::string Header(int level)
{
    return std::string(VersionLine(level)) + "\n" + (level == kLevelES20 ? kEs2Defines : kDefines) +
           "\n";
}
} // namespace

std::string BlitVertexSource(int level)
{
    return Header(level) + "precision highp float;\nATTRIBUTE_IN vec4 vertex;\n"
                           "uniform vec4 uvOffsetAndScale;\nVARYING_OUT vec2 texCoord;\n"
                           "void main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
                           "    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n"
                           "}\n";
}

std::string BlitFragmentSource(int level, int outputVariant, bool convertToSRGB)
{
    const bool keepAlpha = outputVariant == kBlitKeepAlpha;
    const char* output = convertToSRGB
                             ? (keepAlpha ? "vec4(LinearToSRGB(c.rgb), c.a)"
                                          : "vec4(LinearToSRGB(c.rgb), 1.0)")
                             : (keepAlpha ? "c" : "vec4(c.rgb, 1.0)");
    return Header(level) + "precision mediump float;\nVARYING_IN vec2 texCoord;\n"
                           "#ifdef DECLARE_FRAG_COLOR\n    DECLARE_FRAG_COLOR;\n#endif\n"
                           "uniform sampler2D tex;\n" +
           (convertToSRGB ? kLinearToSRGB : "") +
           "void main()\n{\n    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n    FRAG_COLOR = " +
           output + ";\n}\n";
}

bool EnsureBlitProgram(CallLayerGLES& layer, BlitProgramGLES& blit, int outputVariant,
                       bool convertToSRGB)
{
    if (blit.program != 0)
        return true;
    GLEntryPoints& gl = layer.gl;
    const std::string vertexSource = BlitVertexSource(layer.Level());
    const std::string fragmentSource =
        BlitFragmentSource(layer.Level(), outputVariant, convertToSRGB);
    std::uint32_t vertex = CompileShader(layer, kGlslStageVertex, vertexSource.c_str());
    std::uint32_t fragment = CompileShader(layer, kGlslStageFragment, fragmentSource.c_str());
    std::uint32_t program = CreateProgram(layer, vertex, 0, 0, 0, fragment);
    gl.glBindAttribLocation(program, 0, "vertex");
    LinkProgram(layer, program);
    DeleteShader(layer, vertex);
    DeleteShader(layer, fragment);
    // A program that did not link is left for the first draw to fail on; the texts are fixed.
    blit.program = program;
    blit.textureLocation = gl.glGetUniformLocation(program, "tex");
    blit.uvOffsetAndScaleLocation = gl.glGetUniformLocation(program, "uvOffsetAndScale");
    if (blit.program == 0)
        return false;
    blit.vertexBuffer = layer.CreateBuffer(kGlesBufferArray, sizeof kTriangle, kTriangle,
                                           GL_STATIC_DRAW);
    blit.indexBuffer = layer.CreateBuffer(kGlesBufferElementArray, sizeof kIndices, kIndices,
                                          GL_STATIC_DRAW);
    return true;
}

void DestroyBlitProgram(CallLayerGLES& layer, BlitProgramGLES& blit)
{
    layer.DeleteProgram(blit.program);
    layer.DeleteBuffer(blit.vertexBuffer);
    layer.DeleteBuffer(blit.indexBuffer);
    blit = BlitProgramGLES{};
}

void DrawBlit(CallLayerGLES& layer, const BlitProgramGLES& blit, std::uint32_t glTexture,
              const float uvOffsetAndScale[4])
{
    GLEntryPoints& gl = layer.gl;
    layer.UseProgram(blit.program);
    layer.SetVertexAttribute(0, blit.vertexBuffer, 0, 4, GL_FLOAT, 0, 0);
    layer.BindElementArrayBuffer(blit.indexBuffer);
    layer.SetActiveTexture(0);
    layer.BindTexture(glTexture, GL_TEXTURE_2D);
    gl.glUniform1i(blit.textureLocation, 0);
    gl.glUniform4fv(blit.uvOffsetAndScaleLocation, 1, uvOffsetAndScale);
    // The state the device's blit state objects stand for.
    layer.Disable(kGlesCapBlend);
    layer.Disable(kGlesCapSampleAlphaToCoverage);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    layer.Disable(kGlesCapDepthTest);
    gl.glDepthMask(GL_FALSE);
    layer.Disable(kGlesCapStencilTest);
    layer.SetCullMode(0);
    layer.Disable(kGlesCapPolygonOffsetFill);
    layer.DrawElements(kGlesTopologyTriangles, 0, 3, 0, 1);
    layer.BindElementArrayBuffer(0);
    // The device keeps depth testing on (its "always" comparison stands for none) and enables
    // it only when it resets a context: the next frame's depth-tested draws need it back.
    layer.Enable(kGlesCapDepthTest);
}

void DrawBlitFull(CallLayerGLES& layer, const BlitProgramGLES& blit, std::uint32_t glTexture)
{
    const float full[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    DrawBlit(layer, blit, glTexture, full);
}
