#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GlslSourceUtilities.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/GlslCompileGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstdlib>

namespace
{
struct AttributeName
{
    const char* name;
    int channel;
};

const AttributeName kAttributeTable[] = {
    {"_glesVertex", 0},         {"in_POSITION0", 0},        {"_glesInternalTessPos", 0},
    {"in_INTERNALTESSPOS0", 0}, {"_glesNormal", 1},         {"in_NORMAL0", 1},
    {"_glesColor", 2},          {"in_COLOR0", 2},           {"_glesMultiTexCoord0", 3},
    {"in_TEXCOORD0", 3},        {"_glesMultiTexCoord1", 4}, {"in_TEXCOORD1", 4},
    {"_glesMultiTexCoord2", 5}, {"in_TEXCOORD2", 5},        {"_glesMultiTexCoord3", 6},
    {"in_TEXCOORD3", 6},        {"_glesTANGENT", 7},        {"in_TANGENT0", 7},
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

std::string Trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\n' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\n' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

std::uint32_t ClipDistanceMaskOf(const std::string& vertex)
{
    static const std::string kMarker = "HLSLcc_ClipDistances_";
    std::uint32_t mask = 0;
    for (std::size_t at = vertex.find(kMarker); at != std::string::npos;
         at = vertex.find(kMarker, at + kMarker.size()))
        mask |= static_cast<std::uint32_t>(std::strtoul(vertex.c_str() + at + kMarker.size(), nullptr, 10));
    return mask;
}

void RemoveExternalImageExtension(std::string& source)
{
    const std::size_t at = source.find("GL_OES_EGL_image_external");
    if (at == std::string::npos)
        return;
    const std::size_t directive = source.rfind("#extension", at);
    if (directive == std::string::npos)
        return;
    const std::size_t lineEnd = source.find('\n', directive);
    source.erase(directive, lineEnd == std::string::npos ? std::string::npos : lineEnd - directive);
}

int TopologyOfGeometryInput(GLint type)
{
    switch (type)
    {
    case GL_POINTS:
        return 5;
    case GL_LINES:
        return 3;
    case GL_LINE_STRIP:
        return 4;
    case GL_TRIANGLES:
        return 0;
    case GL_TRIANGLE_STRIP:
        return 1;
    default:
        return -1;
    }
}
} // namespace

GlslStageSources SplitGlslStages(const std::string& text)
{
    std::string rest = text;
    std::string next;
    GlslStageSources s;
    s.vertex = GlslSplitAtIfdef("VERTEX", rest, &next);
    rest.swap(next);
    s.fragment = GlslSplitAtIfdef("FRAGMENT", rest, &next);
    rest.swap(next);
    s.geometry = GlslSplitAtIfdef("GEOMETRY", rest, &next);
    rest.swap(next);
    s.domain = GlslSplitAtIfdef("DOMAIN", rest, &next);
    rest.swap(next);
    s.hull = GlslSplitAtIfdef("HULL", rest, &next);
    rest.swap(next);
    s.vertex = rest + s.vertex;
    s.fragment = rest + s.fragment;
    for (std::string* optional : {&s.hull, &s.domain, &s.geometry})
        if (optional->size() > 2)
            *optional = rest + *optional;
    for (std::string* source : {&s.vertex, &s.fragment, &s.geometry, &s.hull, &s.domain})
        *source = Trim(*source);
    return s;
}

void SplitGlslPreamble(const std::string& source, std::string& preamble, std::string& rest)
{
    std::size_t at = 0;
    auto skipBlanks = [&] {
        while (at < source.size() && IsBlank(source[at]))
            ++at;
    };
    skipBlanks();
    while (at < source.size() && source[at] == '#' &&
           (source.compare(at + 1, 3, "ext") == 0 || source.compare(at + 1, 3, "ver") == 0))
    {
        while (at < source.size() && source[at] != '\n' && source[at] != '\r')
            ++at;
        skipBlanks();
    }
    preamble = source.substr(0, at);
    rest = source.substr(at);
}

std::string PatchAdrenoES3(const std::string& source)
{
    std::string preamble, rest;
    SplitGlslPreamble(source, preamble, rest);
    return preamble + "#define VELTA_ADRENO_ES3 1\n" + rest;
}

std::string AddFragmentPrecision(const std::string& source, int level, bool highp)
{
    if (!IsESLevel(level) || source.find("precision highp float") != std::string::npos ||
        source.find("precision mediump float") != std::string::npos)
        return source;
    std::string preamble, rest;
    SplitGlslPreamble(source, preamble, rest);
    return preamble + (highp ? "precision highp float" : "precision mediump float") + ";\n" + rest;
}

std::uint32_t BindGlslVertexAttributes(CallLayerGLES& gl, const std::string& vertexSource,
                                       std::uint32_t program, int maxAttributes)
{
    std::uint32_t mask = 0;
    int location = 0;
    for (const AttributeName& attribute : kAttributeTable)
    {
        if (vertexSource.find(attribute.name) == std::string::npos)
            continue;
        if (location >= maxAttributes)
        {
            ErrorString(FormatString("Shader uses too many vertex attributes for this platform "
                                     "(max is %i)",
                                     maxAttributes)
                            .c_str());
            return GlslGpuProgramGLES::kAllChannels;
        }
        gl.gl.glBindAttribLocation(program, location, attribute.name);
        ++location;
        mask |= 1u << attribute.channel;
    }
    return mask;
}

GlslGpuProgramGLES::GlslGpuProgramGLES(const std::string& text, const char* shaderName,
                                       GpuProgramParameters* parameters)
{
    m_ImplementationWord = kKindGlslProgram;
    if (text.empty())
        return;
    m_NotSupported = true;
    const char* name = shaderName != nullptr ? shaderName : "<unknown>";
    if (CurrentCallLayerGLES() == nullptr || !Create(SplitGlslStages(text)))
    {
        PrintfToConsole("Note: Creation of internal variant of shader '%s' failed.\n", name);
        return;
    }
    CallLayerGLES& gl = *CurrentCallLayerGLES();
    gl.UseProgram(m_Program, HasTessellation());
    m_Parameters = ReflectGlslParameters(gl, m_Program);
    if (parameters != nullptr)
        DescribeParameters(gl, *parameters);
    m_UniformCache = std::make_unique<GlslUniformCache>(m_Parameters);
    if (static_cast<int>(m_Parameters.textures.size()) > GetGraphicsCaps().maxTextureUnits)
    {
        PrintfToConsole("Warning: Shader '%s' exceeds the number of texture image units, marking "
                        "as unsupported.\n",
                        name);
        return;
    }
    m_NotSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    CallLayerGLES* gl = CurrentCallLayerGLES();
    if (gl == nullptr)
        return;
    for (std::uint32_t& shader : m_Shaders)
        if (shader != 0 && shader != kDeletedGLName)
            DeleteShader(*gl, shader);
    if (m_Program != 0)
        gl->DeleteProgram(m_Program);
}

GlslGpuProgramGLES* GlslGpuProgramGLES::FromProgram(GpuProgram* program)
{
    if (program == nullptr)
        return nullptr;
    auto* glsl = dynamic_cast<GlslGpuProgramGLES*>(program);
    return glsl != nullptr && glsl->m_ImplementationWord == kKindGlslProgram ? glsl : nullptr;
}

int GlslGpuProgramGLES::UniformLocation(const char* name) const
{
    CallLayerGLES* gl = CurrentCallLayerGLES();
    if (gl == nullptr || m_Program == 0)
        return -1;
    return gl->gl.glGetUniformLocation(m_Program, name);
}

int GlslGpuProgramGLES::RememberedUniformLocation(int slot, const char* name)
{
    int& location = m_RememberedLocations[slot];
    if (location == -2 && CurrentCallLayerGLES() != nullptr)
        location = UniformLocation(name);
    return location == -2 ? -1 : location;
}

GlslGpuProgramGLES::BlockMember GlslGpuProgramGLES::RememberedBlockMember(int slot,
                                                                          const char* name)
{
    if (!m_MemberLookedUp[slot])
    {
        m_MemberLookedUp[slot] = true;
        for (std::size_t block = 0; block < m_Parameters.blocks.size(); ++block)
            for (const GlslValueParameter& value : m_Parameters.blocks[block].values)
                if (value.name == name && value.IsMatrix() && value.rows == 4 && value.columns == 4)
                    m_RememberedMembers[slot] = {static_cast<int>(block), value.location};
    }
    return m_RememberedMembers[slot];
}

bool GlslGpuProgramGLES::Create(const GlslStageSources& sources)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    m_ClipDistanceMask = caps.gles.hasClipDistance ? ClipDistanceMaskOf(sources.vertex) : 0;
    if ((!sources.geometry.empty() && !caps.gles.hasGeometryShader) ||
        ((!sources.hull.empty() || !sources.domain.empty()) && !caps.gles.hasTessellationShader))
        return false;
    CallLayerGLES& gl = *CurrentCallLayerGLES();
    if (!CompileStages(gl, sources))
        return false;
    m_Program = CreateProgram(gl, m_Shaders[1], m_Shaders[4], m_Shaders[5], m_Shaders[3],
                              m_Shaders[2]);
    m_ChannelMask = BindGlslVertexAttributes(gl, sources.vertex, m_Program,
                                             caps.gles.maxVertexAttribs);
    LinkProgram(gl, m_Program);
    if (!CheckProgramLinked(gl, m_Program))
    {
        m_Program = 0;
        return false;
    }
    m_LinkedOk[0] = m_LinkedOk[1] = true;
    return ReadStageInfo(gl, sources);
}

bool GlslGpuProgramGLES::CompileStages(CallLayerGLES& gl, const GlslStageSources& sources)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!sources.vertex.empty())
    {
        if (!caps.gles.hasVertexTextures && (sources.vertex.find("texture2D") != std::string::npos ||
                                             sources.vertex.find("tex2D") != std::string::npos))
        {
            ErrorString("GLES20: vprog textures are used, but not supported.\n");
        }
        else
        {
            std::string vertex = caps.gles.isAdreno ? PatchAdrenoES3(sources.vertex) : sources.vertex;
            if (!caps.gles.hasVertexTextures && caps.gles.isNVIDIA)
                RemoveExternalImageExtension(vertex);
            m_Shaders[1] = CompileShader(gl, kGlslStageVertex, vertex.c_str());
        }
    }
    if (!sources.fragment.empty())
    {
        std::string fragment = AddFragmentPrecision(sources.fragment, gl.Level(),
                                                    caps.gles.hasHighpFragment);
        if (caps.gles.isAdreno)
            fragment = PatchAdrenoES3(fragment);
        m_Shaders[2] = CompileShader(gl, kGlslStageFragment, fragment.c_str());
    }
    if (!sources.geometry.empty())
        m_Shaders[3] = CompileShader(gl, kGlslStageGeometry, sources.geometry.c_str());
    if (!sources.hull.empty())
        m_Shaders[4] = CompileShader(gl, kGlslStageTessControl, sources.hull.c_str());
    if (!sources.domain.empty())
        m_Shaders[5] = CompileShader(gl, kGlslStageTessEvaluation, sources.domain.c_str());
    bool compiled = true;
    for (std::uint32_t& shader : m_Shaders)
        if (shader != 0 && !CheckShaderCompiled(gl, shader))
        {
            shader = 0;
            compiled = false;
        }
    return compiled;
}

bool GlslGpuProgramGLES::ReadStageInfo(CallLayerGLES& gl, const GlslStageSources& sources)
{
    m_HasHull = !sources.hull.empty();
    m_HasDomain = !sources.domain.empty();
    m_HasGeometry = !sources.geometry.empty();
    if (m_HasHull)
        gl.gl.glGetProgramiv(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &m_TessOutputVertices);
    if (m_HasGeometry)
    {
        GLint type = 0;
        gl.gl.glGetProgramiv(m_Program, GL_GEOMETRY_INPUT_TYPE, &type);
        m_GeometryInputTopology = TopologyOfGeometryInput(type);
        if (m_GeometryInputTopology < 0)
        {
            ErrorString("GLSL shader program has a geometry shader with unsupported primitive "
                        "input type");
            gl.DeleteProgram(m_Program);
            m_Program = 0;
            return false;
        }
    }
    return true;
}

namespace
{
void DescribeValues(const std::vector<GlslValueParameter>& values, int constantBuffer,
                    GpuProgramParameters& parameters)
{
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const GlslValueParameter& value = values[i];
        const auto index = static_cast<std::int32_t>(i);
        if (value.IsMatrix())
            parameters.AddMatrixParam(value.name.c_str(), index, value.arraySize, value.type,
                                      static_cast<std::uint8_t>(value.rows),
                                      static_cast<std::uint8_t>(value.columns), constantBuffer,
                                      static_cast<std::uint8_t>(value.flags), nullptr);
        else
            parameters.AddVectorParam(value.name.c_str(), index, value.arraySize, value.type,
                                      static_cast<std::uint8_t>(value.columns), constantBuffer,
                                      nullptr);
    }
}

// A value stream names a value by its place in the sorted list: the values are kept in that
// order, the ones that are no list entry (the object matrices) after it.
void OrderLikeList(std::vector<GlslValueParameter>& values,
                   const GpuProgramParameters::ValueList& list)
{
    std::vector<GlslValueParameter> ordered;
    std::vector<bool> placed(values.size(), false);
    for (const GpuProgramParameters::ValueParameter& entry : list.values)
    {
        const auto index = static_cast<std::size_t>(entry.index);
        if (index < values.size() && !placed[index])
        {
            ordered.push_back(values[index]);
            placed[index] = true;
        }
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!placed[i])
            ordered.push_back(values[i]);
    values = std::move(ordered);
}
} // namespace

void GlslGpuProgramGLES::DescribeParameters(CallLayerGLES& gl, GpuProgramParameters& parameters)
{
    DescribeValues(m_Parameters.values, -1, parameters);
    std::vector<int> bufferIndices;
    for (const GlslUniformBlock& block : m_Parameters.blocks)
    {
        const int buffer = parameters.AddConstantBuffer(block.nameId, block.size, block.kind);
        bufferIndices.push_back(buffer);
        DescribeValues(block.values, buffer, parameters);
    }
    for (const GlslTextureParameter& texture : m_Parameters.textures)
    {
        const int dimension = gl.Translation().SamplerTypeToDimension(texture.samplerType);
        parameters.AddTextureParam(texture.name.c_str(), texture.unit, texture.unit,
                                   static_cast<TextureDimension>(dimension < 0 ? 2 : dimension),
                                   nullptr);
    }
    parameters.ComputeValueStreamSize();
    OrderLikeList(m_Parameters.values, parameters.GetGlobalValues());
    for (std::size_t i = 0; i < m_Parameters.blocks.size(); ++i)
        OrderLikeList(m_Parameters.blocks[i].values,
                      parameters.GetConstantBuffers()[bufferIndices[i]].list);
}

GpuProgram* CreateGlslGpuProgram(GpuProgramType, const GpuProgramSource& source)
{
    std::string text = source.data != nullptr ? std::string(source.data, source.dataSize) : "";
    return new GlslGpuProgramGLES(text, source.shaderName, source.parameters);
}
