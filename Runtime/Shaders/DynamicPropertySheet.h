#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstdint>

struct Vector4f;

// The sheet the render loops fill anew for every draw or pass. A queued property's value goes
// straight into the value bytes; the property itself joins the kind-grouped arrays only when
// CommitPendingProperties merges every queued entry in one pass, before the sheet is applied.
class DynamicPropertySheet : public ShaderPropertySheet
{
public:
    struct PendingProperty
    {
        std::int32_t section; // kSectionFloats, kSectionVectors or kSectionMatrices
        std::int32_t nameId;
        std::uint32_t descriptor;
    };

    explicit DynamicPropertySheet(MemLabelIdentifier label);

    // Writes the vector and queues its property (no duplicate check: a property queued twice,
    // or queued while present, is held twice after the merge).
    void QueueVectorValue(std::int32_t nameId, const Vector4f& value);
    // The same for one float, vector or matrix.
    void QueueValue(Section section, std::int32_t nameId, const void* value);
    void CommitPendingProperties();

    std::size_t GetPendingCount() const { return m_Pending.size(); }

protected:
    ~DynamicPropertySheet() override = default;

private:
    dynamic_array<PendingProperty> m_Pending;
};
