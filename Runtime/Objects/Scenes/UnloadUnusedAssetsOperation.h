#pragma once

#include "Runtime/Objects/Scenes/PreloadManagerOperation.h"

// The unused-asset collection as a queued load: its background stage unloads the serialized
// files that serve no loaded object; its main-thread integration runs the collection. It must
// not overlap reading objects, so the loading thread starts nothing else until it is
// integrated.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    explicit UnloadUnusedAssetsOperation(bool flag) : m_Flag(flag) {}

    void Perform() override;
    bool CanLoadWhileIntegrating() const override { return false; }
    void IntegrateMainThread() override;

    bool GetFlag() const { return m_Flag; }

protected:
    ~UnloadUnusedAssetsOperation() override = default;

private:
    bool m_Flag;
};

// Creates the operation and queues it; the caller holds the creation reference.
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool flag);
