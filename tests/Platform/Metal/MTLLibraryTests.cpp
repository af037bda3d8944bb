#include "BuiltinShaderSources.h"
#include "MetalTestDevice.h"

#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/NSError.h"

#include <cstring>
#include <string>

namespace
{
class MTLLibraryTest : public MetalTest
{
protected:
    MTLRef<MTLLibrary> Compile(const char* source)
    {
        m_Error = nullptr;
        auto options = MTLRef<MTLCompileOptions>::Adopt(new MTLCompileOptions());
        return MTLRef<MTLLibrary>::Adopt(m_Device->newLibraryWithSource(source, options.get(), &m_Error));
    }

    void ExpectEntry(const MTLLibrary& library, const char* name, MTLFunctionType type)
    {
        auto function = MTLRef<MTLFunction>::Adopt(library.newFunctionWithName(name));
        ASSERT_TRUE(function) << name;
        EXPECT_STREQ(function->name(), name);
        EXPECT_EQ(function->functionType(), type);
        ASSERT_FALSE(function->Spirv().empty());
        EXPECT_EQ(function->Spirv()[0], 0x07230203u) << "a SPIR-V module";
    }

    std::string ErrorText() const
    {
        return m_Error ? std::string(m_Error->localizedDescription()) + "|" + m_Error->localizedFailureReason()
                       : "";
    }

    NSError* m_Error = nullptr;
};

TEST_F(MTLLibraryTest, TheClearShaderCompilesToItsTwoEntryPoints)
{
    auto library = Compile(kClearShaderSource);
    ASSERT_TRUE(library) << ErrorText();
    EXPECT_EQ(m_Error, nullptr) << ErrorText();
    ExpectEntry(*library, "mtlClearVertexShader", MTLFunctionTypeVertex);
    ExpectEntry(*library, "mtlClearFragmentShader", MTLFunctionTypeFragment);
    auto vertex = MTLRef<MTLFunction>::Adopt(library->newFunctionWithName("mtlClearVertexShader"));
    EXPECT_EQ(vertex->Interface().vertexAttributes, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(vertex->Interface().buffers, (std::vector<uint32_t>{0}));
    auto fragment = MTLRef<MTLFunction>::Adopt(library->newFunctionWithName("mtlClearFragmentShader"));
    EXPECT_EQ(fragment->Interface().colorOutputs, 1u);
}

TEST_F(MTLLibraryTest, TheBlitShaderCompilesWithItsConstantSampler)
{
    auto library = Compile(kBlitShaderSource);
    ASSERT_TRUE(library) << ErrorText();
    ExpectEntry(*library, "vprog", MTLFunctionTypeVertex);
    ExpectEntry(*library, "fshader", MTLFunctionTypeFragment);
    auto fragment = MTLRef<MTLFunction>::Adopt(library->newFunctionWithName("fshader"));
    ASSERT_EQ(fragment->Interface().constantSamplers.size(), 1u);
    EXPECT_TRUE(fragment->Interface().constantSamplers[0].linear);
    EXPECT_TRUE(fragment->Interface().constantSamplers[0].clampToEdge);
    EXPECT_EQ(fragment->Interface().textures, (std::vector<uint32_t>{0}));
}

TEST_F(MTLLibraryTest, AMissingEntryPointIsNull)
{
    auto library = Compile(kBlitShaderSource);
    ASSERT_TRUE(library);
    EXPECT_EQ(library->newFunctionWithName("fshader2"), nullptr);
    EXPECT_EQ(library->functionNames(), (std::vector<std::string>{"vprog", "fshader"}));
}

struct BadSource
{
    const char* name;
    const char* source;
    const char* position; // "line:column"
    const char* words;    // part of the message
};

void PrintTo(const BadSource& bad, std::ostream* out)
{
    *out << bad.name;
}

class MTLLibraryErrors : public MTLLibraryTest, public ::testing::WithParamInterface<BadSource>
{
};

// Text the layer does not compile fails the whole library, naming where.
TEST_P(MTLLibraryErrors, NameTheLineAndColumnInDescriptionAndReason)
{
    const BadSource bad = GetParam();
    EXPECT_FALSE(Compile(bad.source));
    ASSERT_NE(m_Error, nullptr);
    const std::string where = std::string("program_source:") + bad.position + ": error: ";
    EXPECT_NE(std::string(m_Error->localizedDescription()).find(where), std::string::npos) << ErrorText();
    EXPECT_NE(std::string(m_Error->localizedFailureReason()).find(where), std::string::npos) << ErrorText();
    EXPECT_NE(ErrorText().find(bad.words), std::string::npos) << ErrorText();
}

INSTANTIATE_TEST_SUITE_P(
    Sources, MTLLibraryErrors,
    ::testing::Values(
        BadSource{"OutsideTheSubset", "#include <metal_stdlib>\nusing namespace metal;\n  template<typename T> T f();\n",
                  "3:3", "'template' is outside"},
        BadSource{"OtherIncludes", "#include <simd/simd.h>\n", "1:1", "metal_stdlib"},
        BadSource{"UnknownType", "struct S\n{\n    float5 x;\n};\n", "3:5", "'float5'"},
        BadSource{"UndeclaredName",
                  "struct O { float4 p [[position]]; };\nvertex O v()\n{\n    O o;\n    o.p = missing_value;\n    return o;\n}\n",
                  "5:11", "missing_value"},
        BadSource{"UnclosedFunction", "fragment half4 f()\n{\n  return half4(1);\n", "4:1", "not closed"},
        BadSource{"BufferWithoutIndex",
                  "struct G { float4 c; };\nfragment half4 f(constant G& g [[buffer]])\n{\n  return half4(g.c);\n}\n",
                  "2:18", "needs an index"},
        BadSource{"SampleOptionOtherThanLevel",
                  "fragment half4 f(texture2d<half> t [[texture(0)]], sampler s [[sampler(0)]])\n{\n"
                  "  return t.sample(s, float2(0), bias(1.0));\n}\n",
                  "3:33", "other than 'level'"}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
