#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"

#include "Runtime/GfxDevice/VertexDataDescription.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace
{
struct AlignmentCase
{
    const char* name;
    // (channel, format, dimension) of the present channels.
    std::vector<std::tuple<int, std::uint8_t, std::uint8_t>> channels;
    bool floatAligned;
};

class VertexChannelsInfoAlignment : public testing::TestWithParam<AlignmentCase>
{
};

TEST_P(VertexChannelsInfoAlignment, FollowsTheFloatChannelsAndTheTexCoordBytes)
{
    VertexChannelsInfo layout{};
    for (const auto& [channel, format, dimension] : GetParam().channels)
        layout.channels[channel] = {0, 0, format, dimension};
    EXPECT_EQ(layout.IsFloatAligned(), GetParam().floatAligned);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, VertexChannelsInfoAlignment,
    testing::Values(
        AlignmentCase{"Empty", {}, true},
        AlignmentCase{"FloatPositionNormalTangent",
                      {{0, kChannelFormatFloat, 3}, {1, kChannelFormatFloat, 3},
                       {7, kChannelFormatFloat, 4}},
                      true},
        AlignmentCase{"HalfPosition", {{0, kChannelFormatFloat16, 3}}, false},
        AlignmentCase{"HalfTangent", {{7, kChannelFormatFloat16, 4}}, false},
        // Colour is not one of the float channels: bytes there do not matter.
        AlignmentCase{"ByteColour", {{0, kChannelFormatFloat, 3}, {2, kChannelFormatUNorm8, 4}},
                      true},
        AlignmentCase{"TwoHalvesThenOneHalf",
                      {{3, kChannelFormatFloat16, 2}, {4, kChannelFormatFloat16, 1}},
                      false},
        AlignmentCase{"FourByteIntegersAndByteQuads",
                      {{3, kChannelFormatSInt32, 1}, {5, kChannelFormatSInt8, 4}},
                      true},
        AlignmentCase{"ThreeBytes", {{6, kChannelFormatSInt8, 3}}, false}),
    [](const testing::TestParamInfo<AlignmentCase>& info) { return info.param.name; });

TEST(VertexChannelBytes, FourByteIntegersTakeFourBytesAComponent)
{
    EXPECT_EQ(VertexChannelBytes({0, 0, kChannelFormatSInt32, 2}), 8u);
    EXPECT_EQ(VertexChannelBytes({0, 0, kChannelFormatSInt8, 2}), 2u);
    EXPECT_EQ(VertexChannelBytes({0, 0, kChannelFormatFloat16, 3}), 6u);
}
} // namespace
