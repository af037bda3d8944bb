#include "tests/Runtime/Objects/Transform/TransformStoreChecks.h"

#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

#include <gtest/gtest.h>

#include <cstdint>

void ExpectConsistentStore(const Transform& root)
{
    const TransformHierarchy& store = *root.GetHierarchy();
    std::uint32_t used = 0;
    for (std::int32_t node = 0; node >= 0; node = store.next[node], ++used)
    {
        const Transform& t = *store.transforms[node];
        EXPECT_EQ(t.GetHierarchy(), &store);
        EXPECT_EQ(t.GetNodeIndex(), node);
        EXPECT_EQ(store.parentIndices[node],
                  t.GetParent() != nullptr ? t.GetParent()->GetNodeIndex() : -1);
        EXPECT_EQ(store.subtreeSizes[node], t.CountSubtree());
        if (t.GetParent() != nullptr)
        {
            EXPECT_LT(t.GetParent()->FindChildSlot(&t), t.GetParent()->GetChildCount());
        }
    }
    EXPECT_EQ(used, store.subtreeSizes[0]);
    std::uint32_t free = 0;
    for (std::uint32_t node = store.firstFree; node != TransformHierarchy::kNoFreeNode;
         node = static_cast<std::uint32_t>(store.next[node]))
        ++free;
    EXPECT_EQ(free + used, store.capacity);
}
