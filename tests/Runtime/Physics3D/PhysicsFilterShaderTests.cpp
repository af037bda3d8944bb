#include "Runtime/Physics3D/PhysicsFilterShader.h"

#include "Platform/PhysicsKit/KitFilterData.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Physics3D/PhysicsManager.h"

#include <gtest/gtest.h>

#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <cstring>
#include <optional>

using namespace Velta::Kit;

namespace
{
class TestPhysicsManager : public PhysicsManager
{
public:
    TestPhysicsManager() : PhysicsManager(kMemDefault, kCreateObjectDefault) {}
    ~TestPhysicsManager() override = default;
};

class PhysicsFilterShaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Manager.emplace();
        SetManagerInSlot(kPhysicsManagerSlot, &*m_Manager);
    }
    void TearDown() override
    {
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        m_Manager.reset();
    }
    std::optional<TestPhysicsManager> m_Manager;
};

KitFilterData Filter(std::uint32_t layer, std::uint32_t reportFlags, std::uint32_t word2)
{
    return {layer | (reportFlags << 8), 0x1234, word2, 0};
}
} // namespace

TEST_F(PhysicsFilterShaderTest, PairFlagsFollowTriggersReportsAndContinuousMasks)
{
    struct Case
    {
        const char* name;
        std::uint32_t attributes0, attributes1;
        KitFilterData a, b;
        std::uint32_t filter, flags;
    };
    const Case cases[] = {
        {"two solid shapes", 0, 0, Filter(0, 0, 2), Filter(0, 0, 1), kKitFilterDefault, 0x401},
        {"a trigger", kKitFilterObjectTrigger, 0, Filter(0, 0, 1), Filter(0, 0, 2),
         kKitFilterDefault, 0x414},
        {"requested reports", 0, 0, Filter(0, 4 | 16, 2), Filter(0, 8, 1), kKitFilterDefault,
         0x401 | 4 | 8 | 16},
        {"continuous against static", 0, 0, Filter(0, 0, 2 | 4), Filter(0, 0, 1), kKitFilterDefault,
         0xC01},
        {"continuous against dynamic only", 0, 0, Filter(0, 0, 2 | 8), Filter(0, 0, 1),
         kKitFilterDefault, 0x401},
        {"first disabled", 0, 0, Filter(0, 0, 2 | 16), Filter(0, 0, 1), kKitFilterSuppress, 0x7777},
        {"second disabled", 0, 0, Filter(0, 0, 2), Filter(0, 0, 1 | 16), kKitFilterSuppress,
         0x7777},
    };
    for (const Case& c : cases)
    {
        std::uint32_t flags = 0x7777;
        EXPECT_EQ(PhysicsFilterShader(c.attributes0, c.a, c.attributes1, c.b, flags), c.filter)
            << c.name;
        EXPECT_EQ(flags, c.flags) << c.name;
    }
}

// The shader asks only the first shape's matrix entry for the second shape's layer.
TEST_F(PhysicsFilterShaderTest, AsymmetricLayerMatrixDependsOnPairOrder)
{
    ASSERT_TRUE(m_Manager.has_value());
    // Stored data with entry 3 lacking bit 5: the matrix ends the stored fields.
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*m_Manager);
    const std::size_t entry3 = bytes.size() - 32 * 4 + 3 * 4;
    const std::uint32_t mask = ~(1u << 5);
    std::memcpy(&bytes[entry3], &mask, 4);
    ASSERT_EQ(ReadObjectBytes(*m_Manager, bytes), bytes.size());
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(3, 5));
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(5, 3));
    std::uint32_t flags = 0;
    EXPECT_EQ(PhysicsFilterShader(0, Filter(3, 0, 2), 0, Filter(5, 0, 1), flags),
              kKitFilterSuppress);
    EXPECT_EQ(PhysicsFilterShader(0, Filter(5, 0, 2), 0, Filter(3, 0, 1), flags),
              kKitFilterDefault);
}
