#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

#include <vector>

// The assets a scene (or an asset bundle) needs first, read before its other objects, and the
// asset bundles whose preload data must be read as well. A scene's shared-assets file holds
// it as the object with local file id 1. It only lists; the unused-asset scan does not follow
// its references.
class PreloadData : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;
    static constexpr std::int32_t kPersistentTypeId = 150;

    PreloadData(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    bool SkipInUnusedAssetScan() const override { return true; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    std::vector<PPtr<Object>> m_Assets;
    std::vector<basic_string> m_Dependencies;

protected:
    ~PreloadData() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
};

// Registers the class with the type registry (with the other engine classes, before the
// runtime type indices are assigned).
void RegisterPreloadDataClass();
