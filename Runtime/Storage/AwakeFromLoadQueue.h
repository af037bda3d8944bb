#pragma once

#include "Runtime/Storage/PersistentManager/ActivationQueue.h"

#include <cstdint>

// The activation queue as scene loading and hierarchy activation hand it around: the same
// sixteen class buckets, with a pass that can repair the loaded data before activation.
class AwakeFromLoadQueue : public ActivationQueue
{
public:
    explicit AwakeFromLoadQueue(MemLabelIdentifier label) : ActivationQueue(label) {}

    void RegisterAll() { RegisterAllInObjectMap(); }
    // Bucket by bucket as ActivateAll: Object::CheckConsistency when asked, then
    // Object::ActivateAfterLoad.
    void AwakeAll(std::int32_t awakeMode, bool checkConsistency);
};
