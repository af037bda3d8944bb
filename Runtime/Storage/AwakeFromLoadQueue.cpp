#include "Runtime/Storage/AwakeFromLoadQueue.h"

void AwakeFromLoadQueue::AwakeAll(std::int32_t awakeMode, bool checkConsistency)
{
    SortScriptBucketByExecutionOrder();
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
        for (std::size_t i = 0; i < m_Buckets[bucket].size(); ++i)
            ActivateItem(m_Buckets[bucket][i], awakeMode, checkConsistency);
}
