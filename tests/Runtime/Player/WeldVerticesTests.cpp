#include "Runtime/Player/WeldVertices.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
template <class T>
dynamic_array<T> ArrayOf(std::initializer_list<T> values)
{
    dynamic_array<T> array;
    for (const T& value : values)
        array.PushBack(value);
    return array;
}

template <class T>
std::vector<T> VectorOf(const dynamic_array<T>& array)
{
    return std::vector<T>(array.begin(), array.end());
}

// Two triangles of a quad, each with its own three corners: corners 0 and 2 repeat.
dynamic_array<Vector3f> QuadCorners()
{
    return ArrayOf<Vector3f>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}});
}

TEST(WeldVertices, QuadOfSixCornersWeldsToFourAndRemapsTheIndices)
{
    dynamic_array<Vector3f> positions = QuadCorners();
    dynamic_array<std::uint16_t> indices = ArrayOf<std::uint16_t>({0, 1, 2, 3, 4, 5});
    dynamic_array<std::uint16_t> remap;
    ASSERT_TRUE(WeldVertices(positions, nullptr, indices, remap));

    ASSERT_EQ(positions.size(), 4u);
    EXPECT_EQ(positions[3].y, 1.0f);
    EXPECT_EQ(VectorOf(remap), (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(VectorOf(indices), (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
}

TEST(WeldVertices, ExtraDataDecidesWhetherEqualPositionsMerge)
{
    const struct
    {
        const char* name;
        float firstHalfDelta;
        float secondHalfValue;
        bool welds;
    } cases[] = {
        {"identical", 0.0f, 0.5f, true},
        {"first half within 1e-6", 5e-7f, 0.5f, true},
        {"first half off by 2e-6", 2e-6f, 0.5f, false},
        {"second half differs in the last bit", 0.0f, 0.50000006f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<Vector3f> positions = ArrayOf<Vector3f>({{2, 3, 4}, {2, 3, 4}});
        dynamic_array<float> extra = ArrayOf<float>({1, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0.5f});
        for (int i = 0; i < 4; ++i)
            extra.PushBack(1.0f + c.firstHalfDelta);
        for (int i = 0; i < 4; ++i)
            extra.PushBack(i == 3 ? c.secondHalfValue : 0.5f);
        dynamic_array<std::uint16_t> indices = ArrayOf<std::uint16_t>({1, 0});
        dynamic_array<std::uint16_t> remap;

        EXPECT_EQ(WeldVertices(positions, &extra, indices, remap), c.welds);
        EXPECT_EQ(positions.size(), c.welds ? 1u : 2u);
        EXPECT_EQ(extra.size(), positions.size() * 8);
        EXPECT_EQ(VectorOf(indices),
                  (c.welds ? std::vector<std::uint16_t>{0, 0} : std::vector<std::uint16_t>{1, 0}));
    }
}

TEST(WeldVertices, RefusedInputIsLeftUnchanged)
{
    const struct
    {
        const char* name;
        std::size_t vertexCount;
        std::size_t extraCount; // floats; SIZE_MAX: no extra data
        std::uint16_t lastIndex;
    } cases[] = {
        {"no vertices", 0, SIZE_MAX, 0},
        {"index past the last vertex", 4, SIZE_MAX, 4},
        {"extra data of the wrong size", 4, 31, 0},
        {"more vertices than 16-bit indices reach", 0x10001, SIZE_MAX, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<Vector3f> positions;
        positions.ResizeFill(c.vertexCount, Vector3f(1, 1, 1));
        dynamic_array<float> extra;
        extra.ResizeFill(c.extraCount == SIZE_MAX ? 0 : c.extraCount, 0.0f);
        dynamic_array<std::uint16_t> indices = ArrayOf<std::uint16_t>({0, c.lastIndex});
        dynamic_array<std::uint16_t> remap;
        EXPECT_FALSE(
            WeldVertices(positions, c.extraCount == SIZE_MAX ? nullptr : &extra, indices, remap));
        EXPECT_EQ(positions.size(), c.vertexCount);
        EXPECT_EQ(VectorOf(indices), (std::vector<std::uint16_t>{0, c.lastIndex}));
    }
}

TEST(WeldVertices, DistinctVerticesWeldNothing)
{
    dynamic_array<Vector3f> positions = ArrayOf<Vector3f>({{0, 0, 0}, {0, 0, 1}, {0, 1, 0}});
    dynamic_array<std::uint16_t> indices = ArrayOf<std::uint16_t>({2, 1, 0});
    dynamic_array<std::uint16_t> remap;
    EXPECT_FALSE(WeldVertices(positions, nullptr, indices, remap));
    EXPECT_EQ(positions.size(), 3u);
    EXPECT_EQ(VectorOf(indices), (std::vector<std::uint16_t>{2, 1, 0}));
}

TEST(WeldVertices, ZeroAndNegativeZeroAreOnePosition)
{
    dynamic_array<Vector3f> positions = ArrayOf<Vector3f>({{0, 0, 1}, {-0.0f, 0, 1}});
    dynamic_array<std::uint16_t> indices = ArrayOf<std::uint16_t>({1, 0});
    dynamic_array<std::uint16_t> remap;
    EXPECT_TRUE(WeldVertices(positions, nullptr, indices, remap));
    EXPECT_EQ(VectorOf(indices), (std::vector<std::uint16_t>{0, 0}));
}
} // namespace
