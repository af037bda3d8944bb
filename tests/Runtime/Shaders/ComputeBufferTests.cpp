#include "Runtime/Shaders/ComputeBuffer.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The null device with the compute-buffer calls recorded.
class RecordingDevice : public GfxDeviceNull
{
public:
    ComputeBufferID AllocateComputeBufferId() override { return ++lastId; }
    void ReleaseComputeBufferId(ComputeBufferID id) override { released.push_back(id); }
    void MakeComputeBuffer(ComputeBufferID, std::uint32_t count, std::uint32_t stride,
                           std::uint32_t) override
    {
        made.push_back(count * stride);
    }
    void DropComputeBuffer(ComputeBufferID id) override { dropped.push_back(id); }
    void WriteComputeBuffer(ComputeBufferID, const void*, std::uint32_t size) override
    {
        written.push_back(size);
    }
    void SetComputeBufferCounter(ComputeBufferID, std::uint32_t value) override
    {
        counters.push_back(value);
    }
    void CopyComputeBufferCounter(ComputeBufferID source, ComputeBufferID destination,
                                  std::uint32_t) override
    {
        copies.push_back({source, destination});
    }

    std::uint32_t lastId = 0;
    std::vector<std::uint32_t> released, made, dropped, written, counters;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> copies;
};

class ComputeBufferTest : public ::testing::Test
{
protected:
    void SetUp() override { SetGfxDevice(&device); }
    void TearDown() override { SetGfxDevice(nullptr); }
    RecordingDevice device;
};
} // namespace

TEST_F(ComputeBufferTest, OnlyWholeElementsThatFitAreSent)
{
    const std::vector<std::uint8_t> data(200);
    {
        ComputeBuffer buffer(10, 16, 0);
        EXPECT_EQ(buffer.GetBufferId(), 1u);
        buffer.SetData(data.data(), 200);
        buffer.SetData(data.data(), 40);
        buffer.SetData(nullptr, 40);
        ComputeBuffer empty(10, 0, 0);
        empty.SetData(data.data(), 40);
    }
    EXPECT_EQ(device.written, (std::vector<std::uint32_t>{160, 32, 0}));
    EXPECT_EQ(device.made, (std::vector<std::uint32_t>{160, 0}));
    EXPECT_EQ(device.dropped, (std::vector<std::uint32_t>{2, 1}));
    EXPECT_EQ(device.released, (std::vector<std::uint32_t>{2, 1}));
}

TEST_F(ComputeBufferTest, CountersApplyOnlyToKindsThatCarryThem)
{
    ComputeBuffer plain(4, 4, 0);
    ComputeBuffer append(4, 4, 2);
    plain.SetCounterValue(3);
    append.SetCounterValue(5);
    ComputeBuffer::CopyCount(&plain, &append, 0);
    ComputeBuffer::CopyCount(&append, &plain, 8);
    EXPECT_EQ(device.counters, (std::vector<std::uint32_t>{5}));
    ASSERT_EQ(device.copies.size(), 1u);
    EXPECT_EQ(device.copies[0].first, append.GetBufferId());
}
