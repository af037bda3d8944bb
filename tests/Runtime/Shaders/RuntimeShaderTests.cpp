#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ChromaformProgram.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/RuntimeShaderBuilder.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "tests/Runtime/Shaders/ShaderAssetFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
SerializedSubProgram InlineVariant()
{
    SerializedSubProgram variant;
    variant.m_GpuProgramType = kShaderGpuProgramGLSLFirst;
    return variant;
}

// A pass whose stages are given by mask bits (1 vertex, 2 fragment), with tags.
SerializedPass MakePass(const char* name, std::map<std::string, std::string> tags = {},
                        std::uint32_t stages = 0x6)
{
    SerializedPass pass;
    pass.m_State.m_Name = name;
    pass.m_ProgramMask = stages;
    for (int stage = 1; stage <= 2; ++stage)
        if ((stages & (1u << stage)) != 0)
            pass.m_Programs[stage].m_SubPrograms.push_back(InlineVariant());
    for (const auto& [tagName, value] : tags)
        pass.m_State.m_Tags.tags[ShaderTagNameToId(tagName.c_str())] =
            ShaderTagNameToId(value.c_str());
    return pass;
}

SerializedShader MakeShader(const char* name, std::vector<std::vector<SerializedPass>> subShaders)
{
    SerializedShader parsed;
    parsed.m_Name = name;
    for (std::vector<SerializedPass>& passes : subShaders)
    {
        SerializedSubShader subShader;
        subShader.m_Passes = std::move(passes);
        parsed.m_SubShaders.push_back(std::move(subShader));
    }
    return parsed;
}

Shader* g_ErrorShaderForFinder = nullptr;
Shader* FindFixtureBuiltin(const char* name)
{
    return std::string(name) == "Internal-ErrorShader.shader" ? g_ErrorShaderForFinder : nullptr;
}
} // namespace

class RuntimeShaderTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        ShaderTagRegistry::Cleanup();
        ShaderTagRegistry::Initialize();
        m_SavedCaps = GetGraphicsCaps();
    }

    void TearDown() override
    {
        Shader::ShutdownErrorForm();
        Shader::SetBuiltinShaderFinder(nullptr);
        g_ErrorShaderForFinder = nullptr;
        ShaderAssetTest::TearDown();
        GetGraphicsCaps() = m_SavedCaps;
    }

    Shader* Build(const SerializedShader& parsed)
    {
        Shader* shader = Make();
        *shader->GetParsedForm() = parsed;
        shader->PrepareOnLoadThread();
        shader->EnsureBuilt();
        return shader;
    }

    void InstallErrorShader()
    {
        g_ErrorShaderForFinder = Build(MakeShader("Hidden/InternalErrorShader", {{MakePass("")}}));
        Shader::SetBuiltinShaderFinder(&FindFixtureBuiltin);
        ASSERT_EQ(Shader::GetErrorShader(), g_ErrorShaderForFinder);
    }

    GraphicsCaps m_SavedCaps;
};

TEST(RenderQueueNames, ParseWithOffsetsAndRejectUnknownNames)
{
    const std::pair<const char*, int> accepted[] = {{"geometry+1", 2001}, {"Transparent-1", 2999},
                                                    {"Overlay", 4000},    {"AlphaTest5", 2455},
                                                    {"Overlay 10", 4010}, {"Background", 1000}};
    for (const auto& [text, expected] : accepted)
    {
        int value = -7;
        EXPECT_TRUE(ParseRenderQueue(text, &value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    for (const char* text : {"Geometr", "Opaque", "", "Geometryx"})
    {
        int value = -7;
        EXPECT_FALSE(ParseRenderQueue(text, &value)) << text;
        EXPECT_EQ(value, -7) << text;
    }
}

TEST(ChannelBindings, ValidityFollowsTheSourceAndTargetRanges)
{
    for (auto [source, target] : {std::pair{5, 10}, {0, 27}, {3, 12}, {0, 0}, {9, -1}, {1, 2}})
        EXPECT_TRUE(IsValidChannelBinding(source, target, nullptr)) << source << "," << target;
    ShaderErrors errors;
    EXPECT_FALSE(IsValidChannelBinding(8, 5, &errors));
    EXPECT_FALSE(IsValidChannelBinding(1, 1, &errors));
    EXPECT_FALSE(IsValidChannelBinding(1, 1, &errors));
    std::vector<std::string> messages;
    for (const ShaderError& error : errors.GetErrors())
        messages.push_back(error.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"Invalid channel binding (1 to 1)",
                                                  "Invalid channel binding (8 to 5)"}));
}

TEST(ChannelBindings, BindingReplacesTheSourceOfABoundTargetAndMarksEverySource)
{
    ParserBindChannels channels;
    AddChannelBinding(channels, 3, 12, true, nullptr);
    AddChannelBinding(channels, 4, 12, true, nullptr);
    AddChannelBinding(channels, 5, -1, true, nullptr);
    AddChannelBinding(channels, 8, 5, true, nullptr);
    ASSERT_EQ(channels.m_Channels.size(), 1u);
    EXPECT_EQ(channels.m_Channels[0].source, 4);
    EXPECT_EQ(channels.m_SourceMap, (1 << 3) | (1 << 4) | (1 << 5));
}

TEST_F(RuntimeShaderTest, SupportedShaderBuildsItsOwnFormAndReleasesTheStoredForm)
{
    SerializedShader parsed = MakeShader("Custom/Unlit", {{MakePass("MAIN")}});
    SerializedProperty color;
    color.m_Name = "_Color";
    color.m_DefValue[0] = 0.5f;
    parsed.m_Props.push_back(color);
    Shader* shader = Build(parsed);
    ASSERT_NE(shader->GetRuntimeForm(), nullptr);
    EXPECT_TRUE(Shader::IsSupported(shader));
    EXPECT_EQ(shader->GetParsedForm(), nullptr);
    EXPECT_STREQ(shader->GetName(), "Custom/Unlit");
    const ParsedShader& form = *shader->GetRuntimeForm();
    ASSERT_EQ(form.subShaders.size(), 1u);
    EXPECT_EQ(form.subShaders[0]->passes[0]->name, basic_string("MAIN"));
    EXPECT_EQ(form.renderQueue, 2000);
    ShaderPropertySheet* sheet = Shader::CreateDefaultPropertySheet(*shader, kMemShader);
    EXPECT_GE(
        sheet->FindInSection(PropertyIdForName("_Color"), ShaderPropertySheet::kSectionVectors), 0);
    sheet->Release();
}

TEST_F(RuntimeShaderTest, UnsupportedShaderTakesTheErrorFormWithBothMessages)
{
    InstallErrorShader();
    ScopedLogCapture capture;
    Shader* shader = Build(MakeShader("Custom/NoFragment", {{MakePass("P", {}, 0x2)}}));
    EXPECT_FALSE(Shader::IsSupported(shader));
    EXPECT_EQ(shader->GetRuntimeForm(), Shader::GetSharedErrorForm());
    const std::string console = capture.ConsoleText();
    EXPECT_NE(console.find("Unsupported: 'Custom/NoFragment' - Pass 'P' has no fragment shader"),
              std::string::npos);
    EXPECT_NE(console.find("ERROR: Shader Shader is not supported on this GPU (none of "
                           "subshaders/fallbacks are suitable)"),
              std::string::npos);
    EXPECT_NE(console.find("WARNING: Shader Unsupported: 'Custom/NoFragment' - Setting to default "
                           "shader.\n"),
              std::string::npos);
}

TEST_F(RuntimeShaderTest, DisabledNoSubShaderMessageAndNoErrorShaderLeaveANullForm)
{
    ScopedLogCapture capture;
    SerializedShader parsed = MakeShader("Custom/Quiet", {{MakePass("P", {}, 0x4)}});
    parsed.m_DisableNoSubshadersMessage = true;
    Shader* shader = Build(parsed);
    EXPECT_EQ(shader->GetRuntimeForm(), nullptr);
    EXPECT_EQ(capture.ConsoleText().find("ERROR: Shader "), std::string::npos);
    EXPECT_NE(capture.ConsoleText().find("Pass 'P' has no vertex shader"), std::string::npos);
}

TEST_F(RuntimeShaderTest, FallbackToItselfIsIgnoredAndAMissingOneIsReported)
{
    ScopedLogCapture capture;
    SerializedShader self = MakeShader("Custom/Self", {{MakePass("")}});
    self.m_FallbackName = "Custom/Self";
    EXPECT_TRUE(Build(self)->GetRuntimeForm()->fallbackName.empty());
    SerializedShader missing = MakeShader("Custom/A", {{MakePass("")}});
    missing.m_FallbackName = "Custom/Nowhere";
    Shader* shader = Build(missing);
    EXPECT_EQ(shader->GetRuntimeForm()->subShaders.size(), 1u);
    EXPECT_NE(capture.ConsoleText().find("Shader 'Custom/A': fallback shader 'Custom/Nowhere' not "
                                         "found\n"),
              std::string::npos);
}

TEST_F(RuntimeShaderTest, UsePassThatResolvesNothingDropsItsSubShader)
{
    for (const char* useName : {"NoSlash", "/Leading", "Custom/Unknown/PASS"})
    {
        SerializedPass use;
        use.m_Type = SerializedPass::kTypeUse;
        use.m_UseName = useName;
        SerializedShader parsed = MakeShader("Custom/User", {{use}, {MakePass("")}});
        Shader* shader = Build(parsed);
        ASSERT_NE(shader->GetRuntimeForm(), nullptr) << useName;
        EXPECT_EQ(shader->GetRuntimeForm()->subShaders.size(), 1u) << useName;
    }
}

TEST_F(RuntimeShaderTest, PassStateConversionAdjustsShadowCastersAndVertexLighting)
{
    SerializedPass caster = MakePass("C", {{"LightMode", "ShadowCaster"}});
    caster.m_State.offsetFactor = {1.0f, -1};
    caster.m_State.offsetUnits = {1.0f, -1};
    SerializedPass bound = MakePass("B", {{"LightMode", "ShadowCaster"}});
    bound.m_State.offsetFactor = {0.0f, PropertyIdForName("_Factor")};
    bound.m_State.offsetUnits = {1.0f, -1};
    SerializedPass lit = MakePass("L");
    lit.m_State.lighting = true;
    SerializedPass tagged = MakePass("T", {{"LightMode", "ForwardBase"}});
    tagged.m_State.lighting = true;
    Shader* shader = Build(MakeShader("Custom/States", {{caster, bound, lit, tagged}}));
    const std::vector<ShaderPass*>& passes = shader->GetRuntimeForm()->subShaders[0]->passes;
    ASSERT_EQ(passes.size(), 4u);
    EXPECT_EQ(passes[0]->state.offsetFactor.value, 0.0f);
    EXPECT_EQ(passes[0]->state.offsetUnits.value, 0.0f);
    EXPECT_EQ(passes[1]->state.offsetFactor.property, PropertyIdForName("_Factor"));
    EXPECT_EQ(passes[1]->state.offsetUnits.value, 1.0f);
    EXPECT_EQ(passes[2]->tags.at(kLightModeTagId), kVertexTagId);
    EXPECT_EQ(passes[3]->tags.at(kLightModeTagId), ShaderTagNameToId("ForwardBase"));
    EXPECT_EQ(shader->GetShadowCasterPass(), passes[0]);
}

TEST_F(RuntimeShaderTest, ShadowCasterIsFoundInALaterSubShader)
{
    Shader* shader = Build(MakeShader(
        "Custom/LaterCaster",
        {{MakePass("A")}, {MakePass("X"), MakePass("S", {{"LightMode", "ShadowCaster"}})}}));
    EXPECT_EQ(shader->GetShadowCasterPass(), shader->GetRuntimeForm()->subShaders[1]->passes[1]);
    EXPECT_EQ(shader->GetShadowCasterPassIndex(), 1);
    int index = -1;
    EXPECT_EQ(Shader::GetShadowCasterPassForSubShader(*shader, 0, &index),
              shader->GetShadowCasterPass());
    EXPECT_EQ(index, 1);
}

TEST_F(RuntimeShaderTest, EachRenderPathUsesTheEarliestSuitableSubShader)
{
    GetGraphicsCaps().supportsRenderingPath3 = false;
    Shader* shader =
        Build(MakeShader("Custom/Paths", {{MakePass("V", {{"LightMode", "Vertex"}}),
                                           MakePass("F", {{"LightMode", "ForwardBase"}})},
                                          {MakePass("D", {{"LightMode", "Deferred"}})},
                                          {MakePass("M", {{"LightMode", "MotionVectors"}})}}));
    const ParsedShader& form = *shader->GetRuntimeForm();
    // The deferred pass is dropped at build time: its sub-shader has no pass left.
    ASSERT_EQ(form.subShaders.size(), 2u);
    const int expected[6] = {0, -1, 0, -1, -1, -1};
    for (int path = 0; path < 6; ++path)
        EXPECT_EQ(form.bestSubShaderForPath[path], expected[path]) << path;
    EXPECT_EQ(form.activeSubShader, 0);
}

TEST_F(RuntimeShaderTest, AlwaysPassesServeVertexAndForwardPaths)
{
    Shader* shader = Build(MakeShader("Custom/Always", {{MakePass("A")}}));
    EXPECT_EQ(shader->GetRuntimeForm()->subShaders[0]->renderPathMask, 5u);
}

TEST_F(RuntimeShaderTest, UndefinedQueueIsLoggedAndTheDefaultStays)
{
    SerializedShader parsed = MakeShader("Custom/Queue", {{MakePass("")}});
    parsed.m_SubShaders[0].m_Tags.tags[kQueueTagId] = ShaderTagNameToId("Opaque");
    ScopedLogCapture capture;
    Shader* shader = Build(parsed);
    EXPECT_EQ(shader->GetRuntimeForm()->renderQueue, 2000);
    EXPECT_EQ(shader->GetRuntimeForm()->subShaders[0]->renderQueue, -1);
    EXPECT_TRUE(capture.Contains("Shader Custom/Queue uses undefined Queue: 'Opaque'"));
}

TEST_F(RuntimeShaderTest, UnsupportedForwardBaseTakesTheForwardAddPassesWithIt)
{
    Shader* shader =
        Build(MakeShader("Custom/Forward", {{MakePass("V", {{"LightMode", "Vertex"}}),
                                             MakePass("B", {{"LightMode", "ForwardBase"}}, 0x2),
                                             MakePass("A", {{"LightMode", "ForwardAdd"}})}}));
    ScopedLogCapture capture;
    const std::vector<ShaderPass*>& passes = shader->GetRuntimeForm()->subShaders[0]->passes;
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0]->name, basic_string("V"));
}

TEST_F(RuntimeShaderTest, UnsupportedPassWithoutLightModeDropsTheSubShaderSilently)
{
    InstallErrorShader();
    Shader* shader = Build(MakeShader(
        "Custom/Silent",
        {{MakePass("V", {{"LightMode", "Vertex"}}), MakePass("N", {}, 0x2)}, {MakePass("K")}}));
    const ParsedShader& form = *shader->GetRuntimeForm();
    ASSERT_EQ(form.subShaders.size(), 1u);
    EXPECT_EQ(form.subShaders[0]->passes[0]->name, basic_string("K"));
}

TEST_F(RuntimeShaderTest, GrabPassNeedsNonPowerOfTwoRenderTextures)
{
    SerializedPass grab;
    grab.m_Type = SerializedPass::kTypeGrab;
    grab.m_TextureName = "_Behind";
    GetGraphicsCaps().npotRenderTextureSupport = 0;
    InstallErrorShader();
    ScopedLogCapture capture;
    EXPECT_FALSE(Shader::IsSupported(Build(MakeShader("Custom/Grab", {{grab}}))));
    GetGraphicsCaps().npotRenderTextureSupport = 1;
    Shader* shader = Build(MakeShader("Custom/Grab2", {{grab}}));
    ASSERT_TRUE(Shader::IsSupported(shader));
    EXPECT_EQ(shader->GetRuntimeForm()->subShaders[0]->passes[0]->grabTextureName,
              PropertyIdForName("_Behind"));
}

TEST_F(RuntimeShaderTest, QueuedShadersSwitchToTheErrorFormInTheNextFrame)
{
    InstallErrorShader();
    Shader* first = Build(MakeShader("Custom/One", {{MakePass("")}}));
    Shader* second = Build(MakeShader("Custom/Two", {{MakePass("")}}));
    Shader* recheck = Build(MakeShader("Custom/Three", {{MakePass("")}}));
    Shader::ScheduleErrorFallback(first);
    Shader::ScheduleErrorFallback(second);
    // A re-check that finds every pass unusable switches the shader in the same call.
    recheck->GetRuntimeForm()->subShaders[0]->passes[0]->state.unusable = true;
    Shader::ScheduleSubShaderRecheck(recheck);
    ScopedLogCapture capture;
    Shader::ProcessPendingFallbacks();
    for (Shader* shader : {first, second, recheck})
        EXPECT_FALSE(Shader::IsSupported(shader)) << shader->GetName();
    EXPECT_EQ(first->GetRuntimeForm(), g_ErrorShaderForFinder->GetRuntimeForm());
}

TEST_F(RuntimeShaderTest, ShaderCreatedAfterTheErrorShaderStartsOnItsForm)
{
    InstallErrorShader();
    Shader* fresh = Make();
    EXPECT_EQ(fresh->GetRuntimeForm(), Shader::GetSharedErrorForm());
    EXPECT_FALSE(Shader::IsSupported(fresh));
}

TEST_F(RuntimeShaderTest, MissingBlobEntryWarnsOnlyOffTheNullRenderer)
{
    SerializedShader parsed = MakeShader("Custom/Blob", {{MakePass("")}});
    parsed.m_SubShaders[0].m_Passes[0].m_Programs[1].m_SubPrograms[0].m_BlobIndex = 3;
    ScopedLogCapture capture;
    Build(parsed);
    EXPECT_FALSE(capture.Contains("Failed to find expected binary shader data"));
}

TEST_F(RuntimeShaderTest, TooManyTexturesDropTheVariantWithOneMessage)
{
    // Each text is reported once per process: a fresh name keeps repeated runs meaningful.
    static int run = 0;
    const std::string name = "Custom/Textures" + std::to_string(++run);
    SerializedShader parsed = MakeShader(name.c_str(), {{MakePass("")}});
    SerializedSubProgram& variant =
        parsed.m_SubShaders[0].m_Passes[0].m_Programs[2].m_SubPrograms[0];
    for (int i = 0; i < 3; ++i)
        variant.AddTextureParam(basic_string::CStringConcat("_T", std::to_string(i).c_str()), i, -1,
                                2);
    GetGraphicsCaps().maxTextureUnits = 2;
    ScopedLogCapture capture;
    Build(parsed);
    Build(parsed);
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 1u);
    EXPECT_TRUE(capture.Contains(("Shader '" + name +
                                  "' uses 3 texture parameters, more than the 2 supported by the "
                                  "current graphics device.")
                                     .c_str()));
}

TEST_F(RuntimeShaderTest, StereoBufferSizesAreChecked)
{
    SerializedShader parsed = MakeShader("Custom/Stereo", {{MakePass("")}});
    SerializedSubProgram& variant =
        parsed.m_SubShaders[0].m_Passes[0].m_Programs[1].m_SubPrograms[0];
    variant.AddConstantBuffer("VeltaStereoGlobals", 1070);
    variant.AddConstantBuffer("VeltaInstancingProps", 64);
    ScopedLogCapture capture;
    Shader* shader = Build(parsed);
    EXPECT_TRUE(capture.Contains("Expected size of VeltaStereoGlobals constant buffer is 1088, but "
                                 "found 1072 in shader 'Custom/Stereo'. Stereo rendering may not "
                                 "work."));
    ASSERT_NE(shader->GetRuntimeForm(), nullptr);
}

TEST_F(RuntimeShaderTest, DestroyingAShaderLeavesItsMaterialsOnTheErrorShader)
{
    InstallErrorShader();
    Shader* shader = Build(MakeShader("Custom/Used", {{MakePass("")}}));
    Material* material = Material::CreateWithShader(shader, 0);
    ASSERT_NE(material, nullptr);
    m_Objects.push_back(material);
    ASSERT_EQ(material->GetSharedData()->shader, shader);
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), shader));
    DeleteObjectAndFree(shader);
    EXPECT_EQ(material->GetSharedData()->shader, g_ErrorShaderForFinder);
}
