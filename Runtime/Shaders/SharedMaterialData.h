#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstdint>
#include <utility>
#include <vector>

class PassValueStreams;
class Shader;

// A property sheet held by value inside another record.
class EmbeddedPropertySheet : public ShaderPropertySheet
{
public:
    using ShaderPropertySheet::ShaderPropertySheet;
    ~EmbeddedPropertySheet() override = default;

    // No properties, no storage.
    void ClearAndRelease();
};

// What renderers read of a material: the live sheet (shader defaults overlaid with the saved
// and run-time values), the keywords, tag overrides, disabled passes and the two draw-grouping
// hashes. Shared with render jobs by reference count; the material copies it before changing
// it whenever anyone else holds it, so a job's reference is a stable snapshot.
class SharedMaterialData : public ThreadSharedObject
{
public:
    enum Flags : std::uint8_t
    {
        kSheetValid = 1 << 0,
        kInstancingEnabled = 1 << 1,
        kHashesStale = 1 << 2,
    };

    SharedMaterialData();
    SharedMaterialData(const SharedMaterialData& other);
    SharedMaterialData& operator=(const SharedMaterialData&) = delete;

    bool Has(Flags flag) const { return (flags & flag) != 0; }
    void Set(Flags flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }

    // Inserts or replaces the override of a tag; a value id of 0 or less removes it.
    void SetTagOverride(std::int32_t tagId, std::int32_t valueId);
    // The override's value id, or -1.
    std::int32_t FindTagOverride(std::int32_t tagId) const;

    // The value streams of the material's last pass application on the main thread, made on
    // first use. A copy starts without them; the material forgets them before every change.
    PassValueStreams& KeptValueStreams();
    void ForgetKeptValueStreams();

    Shader* shader = nullptr;
    EmbeddedPropertySheet sheet;
    ShaderKeywordSet keywords;
    std::uint32_t shadowCasterHash = 0;
    std::uint32_t stateHash = 0;
    std::uint8_t flags = 0;
    std::int32_t materialInstanceId = 0;
    dynamic_array<std::int32_t> disabledPasses;
    // Sorted by tag id.
    std::vector<std::pair<std::int32_t, std::int32_t>> tagOverrides;

protected:
    ~SharedMaterialData() override;

private:
    PassValueStreams* m_KeptValueStreams = nullptr;
};
