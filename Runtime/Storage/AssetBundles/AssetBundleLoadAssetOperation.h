#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/Scenes/PreloadManagerOperation.h"

#include <cstdint>
#include <vector>

struct TypeRecord;

// The load of one named asset of a bundle and its sub-assets, queued on the preload queue; the
// objects are loaded when the operation is integrated. It keeps the type its requester asked
// for (the requester's own type record, opaque here) and the loaded objects' instance ids in
// load order, the main asset first.
class AssetBundleLoadAssetOperation : public PreloadManagerOperation
{
public:
    AssetBundleLoadAssetOperation(std::int32_t bundleInstanceId, const char* assetName,
                                  const TypeRecord* nativeType, const void* requestedType);

    void Perform() override {}
    void IntegrateMainThread() override;
    basic_string GetDebugName() const override { return m_AssetName; }

    const void* RequestedType() const { return m_RequestedType; }
    const std::vector<std::int32_t>& LoadedInstanceIds() const { return m_Loaded; }

protected:
    ~AssetBundleLoadAssetOperation() override = default;

private:
    std::int32_t m_Bundle;
    basic_string m_AssetName;
    const TypeRecord* m_NativeType;
    const void* m_RequestedType;
    std::vector<std::int32_t> m_Loaded;
};
