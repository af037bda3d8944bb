#include "Runtime/Serialization/ReferenceRemapTransfer.h"

#include "tests/Runtime/Serialization/StreamTransferTestTypes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// Adds 100 to every id and records what it was given.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    std::int32_t GenerateInstanceID(std::int32_t instanceId, std::uint32_t metaFlags) override
    {
        m_Calls.emplace_back(instanceId, metaFlags);
        return instanceId + 100;
    }
    std::vector<std::pair<std::int32_t, std::uint32_t>> m_Calls;
};
} // namespace

TEST(ReferenceRemapTransfer, MetaFlagsAccumulateOnTheStack)
{
    ReferenceRemapTransfer transfer(0, false);
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
    transfer.PushMetaFlags(0x40);
    transfer.PushMetaFlags(0x1);
    EXPECT_EQ(transfer.GetMetaFlags(), 0x41u);
    transfer.PopMetaFlags();
    EXPECT_EQ(transfer.GetMetaFlags(), 0x40u);
    transfer.PopMetaFlags();
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
    transfer.PopMetaFlags();
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
}

TEST(ReferenceRemapTransfer, VisitsOnlyReferencesWithTheirMetaFlags)
{
    for (bool writeBack : {false, true})
    {
        TestRecord record = MakeSampleRecord();
        RecordingFunctor functor;
        ReferenceRemapTransfer transfer(0x4080, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        record.Transfer(transfer);

        const std::vector<std::pair<std::int32_t, std::uint32_t>> expected = {{10, 0}, {-4, 0x40}};
        EXPECT_EQ(functor.m_Calls, expected);
        EXPECT_EQ(record.m_Targets[0].m_InstanceID, writeBack ? 110 : 10);
        EXPECT_EQ(record.m_Owner.m_InstanceID, writeBack ? 96 : -4);
        EXPECT_EQ(record.m_Number, MakeSampleRecord().m_Number);
        EXPECT_EQ(transfer.GetMetaFlags(), 0u);
    }
}
