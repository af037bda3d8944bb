#include "Runtime/Shaders/ComputeShader.h"

#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/Shaders/ShaderAssetFixture.h"

#include <gtest/gtest.h>

namespace
{
class ComputeShaderTest : public ShaderAssetTest
{
protected:
    ComputeShader* MakeCompute()
    {
        Object* object =
            ProduceObject(ComputeShader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<ComputeShader*>(object);
    }
};

ComputeShaderVariant MakeVariant()
{
    ComputeShaderVariant variant;
    variant.targetRenderer = 11;
    variant.targetLevel = 3;
    variant.resourcesResolved = true;
    ComputeShaderKernel& kernel = variant.kernels.emplace_back();
    kernel.name = PropertyIdForName("CSMain");
    ComputeShaderResource& buffer = kernel.outBuffers.emplace_back();
    buffer.name = PropertyIdForName("_Result");
    buffer.bindPoint = 2;
    buffer.counter = {5, 8};
    kernel.builtinSamplers.push_back({3, 1});
    const char code[] = "void main() {}";
    for (char c : code)
        kernel.code.PushBack(static_cast<std::uint8_t>(c));
    kernel.threadGroupSize[0] = 64;
    kernel.threadGroupSize[1] = 1;
    kernel.threadGroupSize[2] = 1;
    ComputeShaderCB& cb = variant.constantBuffers.emplace_back();
    cb.name = PropertyIdForName("Params");
    cb.byteSize = 16;
    ComputeShaderParam& param = cb.params.emplace_back();
    param.name = PropertyIdForName("_Scale");
    param.colCount = 4;
    return variant;
}

void ExpectSameVariant(const ComputeShaderVariant& a, const ComputeShaderVariant& b)
{
    EXPECT_EQ(a.targetRenderer, b.targetRenderer);
    EXPECT_EQ(a.targetLevel, b.targetLevel);
    EXPECT_EQ(a.resourcesResolved, b.resourcesResolved);
    ASSERT_EQ(b.kernels.size(), 1u);
    EXPECT_EQ(a.kernels[0].name, b.kernels[0].name);
    ASSERT_EQ(b.kernels[0].outBuffers.size(), 1u);
    EXPECT_EQ(b.kernels[0].outBuffers[0].name, PropertyIdForName("_Result"));
    EXPECT_EQ(b.kernels[0].outBuffers[0].generatedName, -1);
    EXPECT_EQ(b.kernels[0].outBuffers[0].counter.offset, 8);
    EXPECT_EQ(b.kernels[0].builtinSamplers[0].sampler, 3);
    EXPECT_EQ(ToByteVector(a.kernels[0].code), ToByteVector(b.kernels[0].code));
    EXPECT_EQ(b.kernels[0].threadGroupSize[0], 64u);
    ASSERT_EQ(b.constantBuffers.size(), 1u);
    EXPECT_EQ(b.constantBuffers[0].params[0].colCount, 4);
}
} // namespace

TEST_F(ComputeShaderTest, AnEmptyAssetIsItsNameAndACountOfNoVariants)
{
    ComputeShader* shader = MakeCompute();
    const ByteVector bytes = ToByteVector(WriteObjectBytes(*shader));
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(ByteVector(bytes.end() - 4, bytes.end()), ByteVector(4, 0));
}

TEST_F(ComputeShaderTest, VariantsRoundTripInEveryReadKind)
{
    ComputeShader* shader = MakeCompute();
    shader->GetVariants().push_back(MakeVariant());
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*shader);

    ComputeShader* plain = MakeCompute();
    EXPECT_EQ(ReadObjectBytes(*plain, bytes), bytes.size());
    ASSERT_EQ(plain->GetVariants().size(), 1u);
    ExpectSameVariant(shader->GetVariants()[0], plain->GetVariants()[0]);

    TypeTree tree;
    GenerateTypeTree(*shader, tree, 0);
    ComputeShader* guided = MakeCompute();
    SafeReadObjectBytes(*guided, tree, bytes);
    ASSERT_EQ(guided->GetVariants().size(), 1u);
    ExpectSameVariant(shader->GetVariants()[0], guided->GetVariants()[0]);
}

// A kernel stored with four thread-group values keeps the first three, and the fields after
// them are still read in place.
TEST_F(ComputeShaderTest, SurplusThreadGroupValuesAreSkipped)
{
    ComputeShaderVariant variant;
    variant.kernels.emplace_back();
    ByteVector bytes = WriteToBytes(variant);
    // The kernel's thread-group list is the 16 bytes before the constant-buffer count (4) and
    // the flag word (4): count 3 and three zeros. Store four values instead.
    const std::size_t at = bytes.size() - 8 - 16;
    ByteVector patched(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::uint32_t word : {4u, 8u, 4u, 2u, 99u})
        AppendWord(patched, word);
    AppendWord(patched, 0);
    patched.push_back(1);
    patched.insert(patched.end(), 3, 0);
    ComputeShaderVariant read;
    EXPECT_EQ(ReadFromBytes<StreamReadTransfer>(patched, read), patched.size());
    ASSERT_EQ(read.kernels.size(), 1u);
    EXPECT_EQ(read.kernels[0].threadGroupSize[0], 8u);
    EXPECT_EQ(read.kernels[0].threadGroupSize[2], 2u);
    EXPECT_TRUE(read.resourcesResolved);
}
