#include "Runtime/GI/LightProbeGroup.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<LightProbeGroup*> EnabledGroups()
{
    std::vector<LightProbeGroup*> groups;
    // Bounded by the number of groups the test made.
    for (LightProbeGroup* group = LightProbeGroup::FirstEnabled(); group != nullptr && groups.size() < 8;
         group = group->NextEnabled())
        groups.push_back(group);
    return groups;
}
} // namespace

TEST(LightProbeGroup, EnabledGroupsAreListedInOrderUntilRemovedOrDestroyed)
{
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterLightProbeGroupClass();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    auto make = []
    {
        return static_cast<LightProbeGroup*>(ProduceObject(LightProbeGroup::s_TypeRecord, 0,
                                                           kMemBaseObject, kCreateObjectDefault));
    };
    LightProbeGroup* a = make();
    LightProbeGroup* b = make();
    LightProbeGroup* c = make();
    EXPECT_TRUE(EnabledGroups().empty());
    a->AddToManager();
    b->AddToManager();
    c->AddToManager();
    EXPECT_EQ(EnabledGroups(), (std::vector<LightProbeGroup*>{a, b, c}));
    b->RemoveFromManager();
    b->RemoveFromManager(); // not in the list: nothing changes
    EXPECT_EQ(EnabledGroups(), (std::vector<LightProbeGroup*>{a, c}));
    DeleteObjectAndFree(c);
    EXPECT_EQ(EnabledGroups(), (std::vector<LightProbeGroup*>{a}));
    DeleteObjectAndFree(a);
    DeleteObjectAndFree(b);
    EXPECT_TRUE(EnabledGroups().empty());
    CleanupObjectModel();
}
