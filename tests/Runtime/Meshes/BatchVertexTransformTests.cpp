#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/MeshBatchVertexTransform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
Matrix4x4f Translation(float x, float y)
{
    Matrix4x4f m;
    m.SetIdentity();
    m(0, 3) = x;
    m(1, 3) = y;
    return m;
}

Matrix4x4f Skewed()
{
    Matrix4x4f m = Translation(1, 2);
    m(0, 0) = 2.0f;
    m(0, 1) = 0.5f;
    m(1, 1) = 3.0f;
    m(2, 2) = -1.0f;
    m(2, 0) = 0.25f;
    return m;
}

std::vector<float> Floats(const std::vector<std::uint8_t>& bytes)
{
    std::vector<float> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

// Two sprite vertices: position and one texture coordinate pair.
const float kSprite[10] = {1, 2, 0, 0.25f, 0.75f, -1, 0.5f, 0, 1, 0};
constexpr std::uint32_t kColor = 0x80402010u;
} // namespace

TEST(BatchVertexTransform, SpriteVerticesCarryTheirColourAndMirroring)
{
    const auto* source = reinterpret_cast<const std::uint8_t*>(kSprite);
    std::vector<std::uint8_t> out(2 * 24);
    TransformVerticesForBatch(out.data(), Translation(10, 0), 2, source, -1, -1, 20, source + 12,
                              20, 8, kBatchWriteColor | kBatchFacingNegativeZ, kColor);
    std::vector<float> v = Floats(out);
    EXPECT_EQ(v[0], 11.0f);
    EXPECT_EQ(v[1], 2.0f);
    std::uint32_t color;
    std::memcpy(&color, out.data() + 12, 4);
    EXPECT_EQ(color, kColor);
    EXPECT_EQ(v[4], 0.25f);
    EXPECT_EQ(v[5], 0.75f);
    EXPECT_EQ(v[6], 9.0f);

    TransformVerticesForBatch(out.data(), Translation(10, 0), 2, source, -1, -1, 20, source + 12,
                              20, 8, kBatchWriteColor | kBatchFacingNegativeZ | kBatchMirrorX, kColor);
    v = Floats(out);
    EXPECT_EQ(v[0], 9.0f) << "mirrored about the object's origin before the translation";
    EXPECT_EQ(v[6], 11.0f);
}

TEST(BatchVertexTransform, GeneratedNormalsFaceTheSpriteSide)
{
    const auto* source = reinterpret_cast<const std::uint8_t*>(kSprite);
    Matrix4x4f identity;
    identity.SetIdentity();
    struct Case
    {
        std::uint32_t flags;
        std::int32_t stride; // 20 takes the sprite kernels, 24 the portable loops
        float z;
    };
    std::vector<float> padded(12);
    std::memcpy(padded.data(), kSprite, 20);
    std::memcpy(padded.data() + 6, kSprite + 5, 20);
    for (const Case& c : {Case{0x23, 20, -1}, Case{0x23, 24, -1}, Case{0x03, 24, 1}})
    {
        const auto* src = c.stride == 20 ? source : reinterpret_cast<const std::uint8_t*>(padded.data());
        std::vector<std::uint8_t> out(2 * 36);
        TransformVerticesForBatch(out.data(), identity, 2, src, -1, -1, c.stride, src + 12,
                                  c.stride, 8, c.flags, kColor);
        const std::vector<float> v = Floats(out);
        EXPECT_EQ(v[3], 0.0f);
        EXPECT_EQ(v[5], c.z) << c.flags << " " << c.stride;
    }
}

TEST(BatchVertexTransform, KernelsAndPortableLoopsAgree)
{
    // Vertices of position, normal and six extra words.
    std::vector<float> vertices;
    for (int i = 0; i < 7; ++i)
        for (int k = 0; k < 12; ++k)
            vertices.push_back(float(i * 12 + k) * 0.5f - 3.0f);
    const auto* src = reinterpret_cast<const std::uint8_t*>(vertices.data());
    struct Case
    {
        std::int32_t normal;
        std::int32_t tangent;
        std::int32_t extraBytes;
        std::uint32_t flags;
    };
    const Case cases[] = {{12, -1, 20, 0}, {12, -1, 24, 0}, {-1, -1, 8, 0}, {12, 24, 8, 0},
                          {-1, 24, 8, 0},  {12, -1, 8, 0x14}, {-1, -1, 4, 0x0D}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.extraBytes + 100 * c.flags);
        std::vector<std::uint8_t> fast(7 * 80, 0xAA), portable(7 * 80, 0xAA);
        const std::uint8_t* extra = src + 24;
        TransformVerticesForBatch(fast.data(), Skewed(), 7, src, c.normal, c.tangent, 48, extra,
                                  48, c.extraBytes, c.flags, kColor);
        TransformVerticesGeneric(portable.data(), Skewed(), 7, src, c.normal, c.tangent, 48, extra,
                                 48, c.extraBytes, c.flags, kColor);
        const std::vector<float> a = Floats(fast), b = Floats(portable);
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR(a[i], b[i], 1e-4f * (1.0f + std::abs(b[i]))) << i;
    }
}

TEST(BatchVertexTransform, NormalsUseTheInverseTransposeWhenAsked)
{
    const float vertex[6] = {0, 0, 0, 1, 1, 0};
    Matrix4x4f scale;
    scale.SetIdentity();
    scale(0, 0) = 2.0f;
    std::vector<std::uint8_t> out(24);
    TransformVerticesForBatch(out.data(), scale, 1, reinterpret_cast<const std::uint8_t*>(vertex),
                              12, -1, 24, nullptr, 24, 0, kBatchInverseTranspose, 0);
    std::vector<float> v = Floats(out);
    EXPECT_FLOAT_EQ(v[3], 0.5f);
    EXPECT_FLOAT_EQ(v[4], 1.0f);
    TransformVerticesForBatch(out.data(), scale, 1, reinterpret_cast<const std::uint8_t*>(vertex),
                              12, -1, 24, nullptr, 24, 0, 0, 0);
    v = Floats(out);
    EXPECT_FLOAT_EQ(v[3], 2.0f);
}
