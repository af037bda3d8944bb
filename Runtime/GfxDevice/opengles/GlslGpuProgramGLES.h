#pragma once

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GlslUniformsGLES.h"

#include <cstdint>
#include <memory>
#include <string>

class CallLayerGLES;
class GpuProgramParameters;

// The five stage sources of one GLSL text.
struct GlslStageSources
{
    std::string vertex;
    std::string fragment;
    std::string geometry;
    std::string hull;
    std::string domain;
};

// The OpenGL ES back end's GPU program: one GLSL text holding every stage, split, patched for
// the context, compiled, linked with the vertex attributes bound by name, and reflected. A
// program that could not be built stays not supported and is never bound.
class GlslGpuProgramGLES : public GpuProgram
{
public:
    // The program kind that marks a GLSL program object.
    static constexpr std::int32_t kKindGlslProgram = 6;
    // Channel mask value when attribute binding stopped early.
    static constexpr std::uint32_t kAllChannels = 0xFFFFFFFFu;

    // shaderName may be null ("<unknown>" in messages). When parameters are given, the
    // program describes its uniforms and samplers there, in the order its value streams use.
    GlslGpuProgramGLES(const std::string& text, const char* shaderName,
                       GpuProgramParameters* parameters = nullptr);
    ~GlslGpuProgramGLES() override;

    GlslGpuProgramGLES* AsGlslProgram() { return this; }
    static GlslGpuProgramGLES* FromProgram(GpuProgram* program);

    std::uint32_t GLProgram() const { return m_Program; }
    std::uint32_t ChannelMask() const { return m_ChannelMask; }
    bool HasGeometry() const { return m_HasGeometry; }
    bool HasTessellation() const { return m_HasHull || m_HasDomain; }
    int GeometryInputTopology() const { return m_GeometryInputTopology; }
    std::uint32_t ClipDistanceMask() const { return m_ClipDistanceMask; }
    const GlslProgramParameters& Parameters() const { return m_Parameters; }
    GlslUniformCache* UniformCache() const { return m_UniformCache.get(); }
    // The uniform location of a name, -1 when the program has none.
    int UniformLocation(const char* name) const;
    // The same for a name the device asks for on every bind, looked up once per slot (a slot
    // always names the same uniform).
    static constexpr int kRememberedLocationSlots = 8;
    int RememberedUniformLocation(int slot, const char* name);
    // Where a 4 x 4 matrix that is a block member lies: the block's index and the byte offset.
    struct BlockMember
    {
        int block = -1;
        int offset = 0;
    };
    // The same lookup for a name that may be a block member, also once per slot.
    BlockMember RememberedBlockMember(int slot, const char* name);

private:
    bool Create(const GlslStageSources& sources);
    bool CompileStages(CallLayerGLES& gl, const GlslStageSources& sources);
    bool ReadStageInfo(CallLayerGLES& gl, const GlslStageSources& sources);
    void DescribeParameters(CallLayerGLES& gl, GpuProgramParameters& parameters);

    std::uint32_t m_Shaders[6] = {};
    bool m_LinkedOk[2] = {false, false};
    bool m_HasGeometry = false;
    bool m_HasHull = false;
    bool m_HasDomain = false;
    std::uint32_t m_Program = 0;
    int m_GeometryInputTopology = 0;
    int m_TessOutputVertices = 0;
    std::uint32_t m_ClipDistanceMask = 0;
    std::uint32_t m_ChannelMask = kAllChannels;
    GlslProgramParameters m_Parameters;
    std::unique_ptr<GlslUniformCache> m_UniformCache;
    // -2: not looked up yet.
    int m_RememberedLocations[kRememberedLocationSlots] = {-2, -2, -2, -2, -2, -2, -2, -2};
    BlockMember m_RememberedMembers[kRememberedLocationSlots];
    bool m_MemberLookedUp[kRememberedLocationSlots] = {};
};

// Text routines of program building.
GlslStageSources SplitGlslStages(const std::string& text);
// Leading white space and #version / #extension lines, and everything after them.
void SplitGlslPreamble(const std::string& source, std::string& preamble, std::string& rest);
std::string PatchAdrenoES3(const std::string& source);
// The fragment source with a default float precision on ES levels when it declares none.
std::string AddFragmentPrecision(const std::string& source, int level, bool highp);
// Binds every vertex attribute name of the table that the source uses, in table order;
// returns the channel mask, or kAllChannels when the context has too few attributes.
std::uint32_t BindGlslVertexAttributes(CallLayerGLES& gl, const std::string& vertexSource,
                                       std::uint32_t program, int maxAttributes);

// Builds the program of a GLSL type (the device's program factory).
GpuProgram* CreateGlslGpuProgram(GpuProgramType type, const GpuProgramSource& source);
