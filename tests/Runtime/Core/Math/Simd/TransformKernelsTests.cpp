#include "Runtime/Core/Math/Simd/TransformKernels.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Simd/SimdKernelSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{
// Buffers are allocated at their exact size so that the address sanitizer reports any read or
// write behind a stream.
using Bytes = std::vector<unsigned char>;

Bytes RandomBytesOfFloats(std::mt19937& random, size_t size)
{
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    Bytes bytes(size);
    for (size_t offset = 0; offset + 4 <= size; offset += 4)
    {
        const float f = value(random);
        std::memcpy(bytes.data() + offset, &f, 4);
    }
    return bytes;
}

float FloatAt(const unsigned char* p, int index)
{
    float f;
    std::memcpy(&f, p + 4 * index, 4);
    return f;
}

void PutFloat(unsigned char* p, int index, float f)
{
    std::memcpy(p + 4 * index, &f, 4);
}

Matrix4x4f RandomMatrix(std::mt19937& random)
{
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    Matrix4x4f m;
    for (float& element : m.m_Data)
        element = value(random);
    return m;
}

// The formulas of the kernels, one element at a time.
float PointFirstFused(const Matrix4x4f& m, int row, const unsigned char* p)
{
    float r = std::fma(m(row, 0), FloatAt(p, 0), m(row, 3));
    r = r + m(row, 1) * FloatAt(p, 1);
    return r + m(row, 2) * FloatAt(p, 2);
}

float PointFused(const Matrix4x4f& m, int row, const unsigned char* p)
{
    float r = std::fma(m(row, 0), FloatAt(p, 0), m(row, 3));
    r = std::fma(m(row, 1), FloatAt(p, 1), r);
    return std::fma(m(row, 2), FloatAt(p, 2), r);
}

float Direction(const Matrix4x4f& m, int row, const unsigned char* v)
{
    float r = m(row, 0) * FloatAt(v, 0);
    r = std::fma(m(row, 1), FloatAt(v, 1), r);
    return std::fma(m(row, 2), FloatAt(v, 2), r);
}

struct KernelSetParam
{
    std::string name;
    const SimdKernelSet* set;
};

void PrintTo(const KernelSetParam& param, std::ostream* os)
{
    *os << param.name;
}

std::vector<KernelSetParam> AvailableKernelSets()
{
    std::vector<KernelSetParam> sets = {{"Baseline", &GetBaselineSimdKernelSet()}};
#if defined(__x86_64__)
    if (GetFmaSimdKernelSet() && __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx"))
        sets.push_back({"Fma", GetFmaSimdKernelSet()});
#endif
    return sets;
}

class TransformKernels : public testing::TestWithParam<KernelSetParam>
{
protected:
    const SimdKernelSet& Kernels() const { return *GetParam().set; }
    std::mt19937 m_Random{42};
};

std::vector<Matrix4x4f> TestMatrices(std::mt19937& random)
{
    Matrix4x4f translation, scaled;
    translation.SetTranslate(Vector3f(1.5f, -2.0f, 3.0f));
    scaled.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)),
                  Vector3f(2, 2, 2));
    return {Matrix4x4f::identity, translation, scaled, RandomMatrix(random)};
}
} // namespace

TEST_P(TransformKernels, MatrixMultiplyFollowsTheFusedColumnSums)
{
    for (int trial = 0; trial < 20; ++trial)
    {
        const Matrix4x4f a = RandomMatrix(m_Random), b = RandomMatrix(m_Random);
        Matrix4x4f expected;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row)
            {
                float sum = a(row, 0) * b(0, c);
                sum = std::fma(a(row, 1), b(1, c), sum);
                sum = std::fma(a(row, 2), b(2, c), sum);
                expected(row, c) = std::fma(a(row, 3), b(3, c), sum);
            }
        Matrix4x4f out;
        Kernels().multiplyMatrices(a, b, out);
        EXPECT_EQ(out, expected);
        Matrix4x4f aliased = a;
        Kernels().multiplyMatrices(aliased, b, aliased);
        EXPECT_EQ(aliased, expected);
        aliased = b;
        Kernels().multiplyMatrices(a, aliased, aliased);
        EXPECT_EQ(aliased, expected);
    }
}

TEST_P(TransformKernels, MatrixArrays)
{
    const int count = 5;
    std::vector<Matrix4x4f> a(count), b(count), out(count), withBase(count);
    for (int i = 0; i < count; ++i)
    {
        a[i] = RandomMatrix(m_Random);
        b[i] = RandomMatrix(m_Random);
    }
    const Matrix4x4f base = RandomMatrix(m_Random);
    Kernels().multiplyMatrixArray(a.data(), b.data(), out.data(), count);
    Kernels().multiplyMatrixArrayWithBase(base, a.data(), b.data(), withBase.data(), count);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(out[i], a[i] * b[i]);
        EXPECT_EQ(withBase[i], (base * a[i]) * b[i]);
    }
    Kernels().multiplyMatrixArrayWithBase(Matrix4x4f::identity, a.data(), b.data(), withBase.data(),
                                          count);
    EXPECT_EQ(std::memcmp(withBase.data(), out.data(), count * sizeof(Matrix4x4f)), 0);
}

namespace
{
// Where a kernel's source and destination lie: in separate blocks, or in one block at the same
// offset within a 4 KiB page (the kernels take another load order there), with either stream
// at the block's end so that the sanitizer sees overruns of that stream.
enum class Placement
{
    Apart,
    SamePageOffsetDestinationLast,
    SamePageOffsetSourceLast,
};

struct PlacedStreams
{
    Bytes first, second;
    unsigned char* source = nullptr;
    unsigned char* destination = nullptr;
};

void FillWithFloats(std::mt19937& random, unsigned char* p, size_t size)
{
    const Bytes values = RandomBytesOfFloats(random, size);
    std::memcpy(p, values.data(), size);
}

PlacedStreams PlaceStreams(std::mt19937& random, size_t sourceSize, size_t destinationSize,
                           Placement placement)
{
    PlacedStreams streams;
    auto pageMultiple = [](size_t size) { return (size + 4095) / 4096 * 4096; };
    switch (placement)
    {
    case Placement::Apart:
        streams.first.resize(sourceSize);
        streams.second.resize(destinationSize);
        streams.source = streams.first.data();
        streams.destination = streams.second.data();
        break;
    case Placement::SamePageOffsetDestinationLast:
        streams.first.resize(pageMultiple(sourceSize) + destinationSize);
        streams.source = streams.first.data();
        streams.destination = streams.first.data() + pageMultiple(sourceSize);
        break;
    case Placement::SamePageOffsetSourceLast:
        streams.first.resize(pageMultiple(destinationSize) + sourceSize);
        streams.destination = streams.first.data();
        streams.source = streams.first.data() + pageMultiple(destinationSize);
        break;
    }
    FillWithFloats(random, streams.source, sourceSize);
    return streams;
}
} // namespace

TEST_P(TransformKernels, EveryTableEntryFollowsItsLayout)
{
    const int counts[] = {1, 2, 7};
    const Placement placements[] = {Placement::Apart, Placement::SamePageOffsetDestinationLast,
                                    Placement::SamePageOffsetSourceLast};
    for (int index = 0; index < TransformVertexKernelTable::kEntryCount; ++index)
    {
        const int group = index / 6;
        const int extraWords = index % 6;
        const bool hasNormal = group >= 1, hasTangent = group == 2;
        const int sourceFields = hasNormal ? 24 : 12;
        const int destinationSize = sourceFields + 4 * extraWords + (hasTangent ? 16 : 0);
        // Tight strides and padded ones; the extra and tangent streams share the stride.
        const int tightStride = std::max({sourceFields, 4 * extraWords, hasTangent ? 16 : 0});
        for (int stride : {tightStride, tightStride + 8})
            for (int count : counts)
                for (Placement placement : placements)
                    for (const Matrix4x4f& m : TestMatrices(m_Random))
                    {
                        SCOPED_TRACE(testing::Message()
                                     << "entry " << index << " stride " << stride << " count "
                                     << count << " placement " << int(placement));
                        PlacedStreams streams = PlaceStreams(m_Random, count * stride,
                                                             count * destinationSize, placement);
                        const unsigned char* source = streams.source;
                        const Bytes extra = RandomBytesOfFloats(m_Random, count * stride);
                        const Bytes tangent = RandomBytesOfFloats(m_Random, count * stride);
                        Kernels().vertexKernels.entries[index](
                            source, source + count * stride, extraWords ? extra.data() : nullptr, m,
                            streams.destination, stride, hasTangent ? tangent.data() : nullptr);

                        Bytes expected(count * destinationSize);
                        for (int v = 0; v < count; ++v)
                        {
                            const unsigned char* in = source + v * stride;
                            unsigned char* out = expected.data() + v * destinationSize;
                            for (int row = 0; row < 3; ++row)
                            {
                                PutFloat(out, row,
                                         group == 0 ? PointFirstFused(m, row, in)
                                                    : PointFused(m, row, in));
                                if (hasNormal)
                                    PutFloat(out, 3 + row, Direction(m, row, in + 12));
                            }
                            std::memcpy(out + sourceFields, extra.data() + v * stride,
                                        4 * extraWords);
                            if (hasTangent)
                            {
                                const unsigned char* t = tangent.data() + v * stride;
                                unsigned char* tangentOut = out + sourceFields + 4 * extraWords;
                                for (int row = 0; row < 3; ++row)
                                    PutFloat(tangentOut, row, Direction(m, row, t));
                                PutFloat(tangentOut, 3, FloatAt(t, 3));
                            }
                        }
                        ASSERT_EQ(Bytes(streams.destination, streams.destination + expected.size()),
                                  expected);
                    }
    }
}

// Packed positions go through the kernels in blocks of eight with a per-vertex tail: counts
// around the block size, at addresses off the 16-byte alignment, with guard bytes around the
// destination that must stay untouched.
TEST_P(TransformKernels, PackedPositionsInBlocksAndTails)
{
    const int index = TransformVertexKernelTable::IndexOf(kTransformPosition, 0);
    const unsigned char guard = 0xA5;
    for (int count : {8, 9, 15, 16, 17, 31, 40})
        for (int sourceOffset : {0, 4})
            for (int destinationOffset : {0, 4, 8})
                for (const Matrix4x4f& m : TestMatrices(m_Random))
                {
                    SCOPED_TRACE(testing::Message() << "count " << count << " source offset "
                                                    << sourceOffset << " destination offset "
                                                    << destinationOffset);
                    const Bytes buffer = RandomBytesOfFloats(m_Random, sourceOffset + 12 * count);
                    const unsigned char* source = buffer.data() + sourceOffset;
                    Bytes destination(destinationOffset + 12 * count + 16, guard);
                    Kernels().vertexKernels.entries[index](source, source + 12 * count, nullptr, m,
                                                           destination.data() + destinationOffset,
                                                           12, nullptr);
                    Bytes expected(destination.size(), guard);
                    for (int v = 0; v < count; ++v)
                        for (int row = 0; row < 3; ++row)
                            PutFloat(expected.data() + destinationOffset + 12 * v, row,
                                     PointFirstFused(m, row, source + 12 * v));
                    ASSERT_EQ(destination, expected);
                }
}

TEST_P(TransformKernels, IdentityReproducesPositionNormalAndTangent)
{
    const int stride = 32;
    const Bytes source = RandomBytesOfFloats(m_Random, 3 * stride);
    const Bytes tangents = RandomBytesOfFloats(m_Random, 3 * stride);
    Bytes destination(3 * 40);
    const int index = TransformVertexKernelTable::IndexOf(kTransformPositionNormalTangent, 0);
    Kernels().vertexKernels.entries[index](source.data(), source.data() + source.size(), nullptr,
                                           Matrix4x4f::identity, destination.data(), stride,
                                           tangents.data());
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_EQ(std::memcmp(destination.data() + 40 * v, source.data() + stride * v, 24), 0);
        EXPECT_EQ(std::memcmp(destination.data() + 40 * v + 24, tangents.data() + stride * v, 16),
                  0);
    }
}

TEST_P(TransformKernels, EmptyStreamWritesNothing)
{
    const Bytes source = RandomBytesOfFloats(m_Random, 24);
    for (const TransformVertexKernel kernel : Kernels().vertexKernels.entries)
        kernel(source.data(), source.data(), nullptr, Matrix4x4f::identity, nullptr, 24, nullptr);
    for (const SpriteVertexKernel kernel : Kernels().spriteKernels)
        kernel(source.data(), source.data(), Matrix4x4f::identity, nullptr, 0);
}

TEST_P(TransformKernels, SpriteKernels)
{
    const std::uint32_t colour = 0xA1B2C3D4u;
    for (int channels = 0; channels < kSpriteChannelsCount; ++channels)
        for (const Matrix4x4f& m : TestMatrices(m_Random))
            for (int count : {1, 4})
            {
                SCOPED_TRACE(testing::Message() << "channels " << channels << " count " << count);
                const bool hasNormal = channels >= kSpritePositionNormal;
                const bool hasTangent = channels == kSpritePositionNormalTangent;
                const int size = (hasNormal ? 24 : 12) + 12 + (hasTangent ? 16 : 0);
                const Bytes source = RandomBytesOfFloats(m_Random, 20 * count);
                Bytes destination(size * count);
                Kernels().spriteKernels[channels](source.data(), source.data() + source.size(), m,
                                                  destination.data(), colour);
                for (int v = 0; v < count; ++v)
                {
                    const unsigned char* in = source.data() + 20 * v;
                    const unsigned char* out = destination.data() + size * v;
                    for (int row = 0; row < 3; ++row)
                        EXPECT_EQ(FloatAt(out, row), PointFirstFused(m, row, in));
                    int offset = 12;
                    if (hasNormal)
                    {
                        for (int row = 0; row < 3; ++row)
                            EXPECT_EQ(FloatAt(out + 12, row), -m(row, 2));
                        offset = 24;
                    }
                    std::uint32_t written;
                    std::memcpy(&written, out + offset, 4);
                    EXPECT_EQ(written, colour);
                    EXPECT_EQ(std::memcmp(out + offset + 4, in + 12, 8), 0);
                    if (hasTangent)
                    {
                        for (int row = 0; row < 3; ++row)
                            EXPECT_EQ(FloatAt(out + offset + 12, row), m(row, 0));
                        EXPECT_EQ(FloatAt(out + offset + 12, 3), -1.0f);
                    }
                }
            }
}

TEST_P(TransformKernels, SpriteWithIdentityFacesTheCamera)
{
    const Bytes source = RandomBytesOfFloats(m_Random, 20);
    Bytes destination(52);
    Kernels().spriteKernels[kSpritePositionNormalTangent](
        source.data(), source.data() + 20, Matrix4x4f::identity, destination.data(), 0);
    const float expectedNormal[3] = {0, 0, -1};
    const float expectedTangent[4] = {1, 0, 0, -1};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FloatAt(destination.data() + 12, i), expectedNormal[i]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(FloatAt(destination.data() + 36, i), expectedTangent[i]);
}

namespace
{
// Builds one influence record of the given bone count.
void AppendRecord(Bytes& records, int bones, const float* weights, const std::int32_t* indices)
{
    const size_t start = records.size();
    records.resize(start + (bones == 1 ? 4 : 8 * bones));
    unsigned char* p = records.data() + start;
    if (bones == 1)
    {
        std::memcpy(p, indices, 4);
        return;
    }
    std::memcpy(p, weights, 4 * bones);
    std::memcpy(p + 4 * bones, indices, 4 * bones);
}

Matrix4x4f BlendedBone(const std::vector<Matrix4x4f>& bones, int count, const float* weights,
                       const std::int32_t* indices)
{
    if (count == 1)
        return bones[indices[0]];
    Matrix4x4f sum;
    for (int e = 0; e < 16; ++e)
    {
        float value = bones[indices[0]].m_Data[e] * weights[0];
        for (int b = 1; b < count; ++b)
            value = value + bones[indices[b]].m_Data[e] * weights[b];
        sum.m_Data[e] = value;
    }
    return sum;
}
} // namespace

TEST_P(TransformKernels, SkinningKernels)
{
    std::vector<Matrix4x4f> bones;
    for (int i = 0; i < 6; ++i)
        bones.push_back(RandomMatrix(m_Random));
    std::uniform_int_distribution<std::int32_t> boneIndex(0, 5);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);

    const int boneCounts[] = {1, 2, 4};
    for (int row = 0; row < 3; ++row)
        for (int channels = 0; channels < kSkinChannelsCount; ++channels)
            for (int count : {1, 3})
            {
                SCOPED_TRACE(testing::Message() << "bones " << boneCounts[row] << " channels "
                                                << channels << " count " << count);
                const bool hasNormal = channels != kSkinPosition;
                const bool hasTangent = channels == kSkinPositionNormalTangent;
                const int size = 12 + (hasNormal ? 12 : 0) + (hasTangent ? 16 : 0);
                const Bytes source = RandomBytesOfFloats(m_Random, size * count);
                Bytes records;
                std::vector<Matrix4x4f> skin;
                for (int v = 0; v < count; ++v)
                {
                    float weights[4];
                    std::int32_t indices[4];
                    for (int b = 0; b < 4; ++b)
                    {
                        weights[b] = weight(m_Random);
                        indices[b] = boneIndex(m_Random);
                    }
                    AppendRecord(records, boneCounts[row], weights, indices);
                    skin.push_back(BlendedBone(bones, boneCounts[row], weights, indices));
                }
                Bytes destination(size * count);
                Kernels().skinKernels[row][channels](bones.data(), source.data(),
                                                     source.data() + source.size(), records.data(),
                                                     destination.data());
                Bytes expected(destination.size());
                for (int v = 0; v < count; ++v)
                {
                    const Matrix4x4f& s = skin[v];
                    const unsigned char* in = source.data() + size * v;
                    unsigned char* out = expected.data() + size * v;
                    for (int r = 0; r < 3; ++r)
                    {
                        PutFloat(out, r, Direction(s, r, in) + s(r, 3));
                        if (hasNormal)
                            PutFloat(out, 3 + r, Direction(s, r, in + 12));
                        if (hasTangent)
                            PutFloat(out, 6 + r, Direction(s, r, in + 24));
                    }
                    if (hasTangent)
                        PutFloat(out, 9, FloatAt(in, 9));
                }
                ASSERT_EQ(destination, expected);
            }
}

INSTANTIATE_TEST_SUITE_P(KernelSets, TransformKernels, testing::ValuesIn(AvailableKernelSets()),
                         [](const testing::TestParamInfo<KernelSetParam>& info)
                         { return info.param.name; });

TEST(TransformKernelDispatch, TwoEqualHalfWeightsEqualOneBone)
{
    std::mt19937 random(7);
    const std::vector<Matrix4x4f> bones = {RandomMatrix(random), RandomMatrix(random)};
    const Bytes source = RandomBytesOfFloats(random, 40);
    const std::int32_t one[1] = {1};
    const float halves[2] = {0.5f, 0.5f};
    const std::int32_t same[2] = {1, 1};
    Bytes oneBone, twoBones;
    AppendRecord(oneBone, 1, nullptr, one);
    AppendRecord(twoBones, 2, halves, same);

    Bytes outOne(40), outTwo(40);
    SkinMeshInfo info;
    info.boneMatrices = bones.data();
    info.source = source.data();
    info.vertexCount = 1;
    info.hasNormals = info.hasTangents = true;
    info.bonesPerVertex = 1;
    info.influences = oneBone.data();
    info.destination = outOne.data();
    ASSERT_TRUE(SkinVertices(info));
    info.bonesPerVertex = 2;
    info.influences = twoBones.data();
    info.destination = outTwo.data();
    ASSERT_TRUE(SkinVertices(info));
    EXPECT_EQ(outOne, outTwo);
}

TEST(TransformKernelDispatch, SkinningRefusesUnsupportedLayouts)
{
    SkinMeshInfo info;
    info.vertexCount = 1;
    info.bonesPerVertex = 2;
    info.hasTangents = true; // tangents without normals
    EXPECT_FALSE(SkinVertices(info));
    info.hasTangents = false;
    for (int bones : {0, 3, 5, -1})
    {
        info.bonesPerVertex = bones;
        EXPECT_FALSE(SkinVertices(info)) << bones;
    }
    info.bonesPerVertex = 4;
    info.vertexCount = 0;
    EXPECT_TRUE(SkinVertices(info)); // nothing to do
}

TEST(TransformKernelDispatch, PublicEntriesUseTheActiveSet)
{
    std::mt19937 random(8);
    const Matrix4x4f a = RandomMatrix(random), b = RandomMatrix(random);
    Matrix4x4f viaPublic, viaSet;
    MultiplyMatrices4x4(a, b, viaPublic);
    GetActiveSimdKernelSet().multiplyMatrices(a, b, viaSet);
    EXPECT_EQ(viaPublic, viaSet);
    EXPECT_EQ(GetTransformVertexKernelTable().entries[7],
              GetActiveSimdKernelSet().vertexKernels.entries[7]);
    EXPECT_EQ(TransformVertexKernelTable::IndexOf(kTransformPositionNormal, 8), 8);

    Matrix4x4f transposed, copied;
    TransposeMatrix4x4f(a, transposed);
    CopyMatrix4x4f(a, copied);
    EXPECT_EQ(copied, a);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(transposed(row, column), a(column, row));
}
