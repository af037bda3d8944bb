#include "Runtime/Objects/Transform/RectTransformPropertyBinding.h"

#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/RectTransform.h"

#include <array>

namespace UI
{
namespace
{
// The reflected CRC-32 table (polynomial 0xEDB88320) that attribute hashes are computed with.
constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1u) != 0 ? 0xEDB88320u ^ (value >> 1) : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// The bound object when it is a RectTransform that is still registered.
RectTransform* LiveRectTransform(Object* bound)
{
    auto* rect = dynamic_cast<RectTransform*>(bound);
    if (rect == nullptr)
        return nullptr;
    InstanceIdMap* map = GetInstanceIdMap();
    if (map == nullptr || map->Find(rect->GetInstanceID()) != bound)
        return nullptr;
    return rect;
}
} // namespace

std::uint32_t RectTransformPropertyBinding::AttributeHash(const std::string& attributePath)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : attributePath)
        crc = kCrcTable[(crc ^ static_cast<std::uint8_t>(c)) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

float RectTransformPropertyBinding::GetFloatValue(Object* bound) const
{
    RectTransform* rect = LiveRectTransform(bound);
    return rect != nullptr ? rect->LocalPosition().z : 0.0f;
}

void RectTransformPropertyBinding::SetFloatValue(Object* bound, float value) const
{
    RectTransform* rect = LiveRectTransform(bound);
    if (rect == nullptr)
        return;
    Vector3f position = rect->LocalPosition();
    if (position.z == value)
        return;
    position.z = value;
    rect->SetLocalPositionDeferred(position);
    rect->ActivateAfterLoad(RectTransform::kAwakeAnimated);
}

void RectTransformPropertyBinding::SetObjectReferenceValue(Object*, std::int32_t) const {}

std::int32_t RectTransformPropertyBinding::GetObjectReferenceValue(Object*) const
{
    return 0;
}

bool RectTransformPropertyBinding::GenerateBinding(const std::string& attributePath,
                                                   bool isObjectReference,
                                                   GenericBinding& outBinding) const
{
    if (isObjectReference || attributePath != kAttributePath)
        return false;
    outBinding.attribute = AttributeHash(kAttributePath);
    return true;
}

const AnimationValueType*
RectTransformPropertyBinding::BindingValueType(const GenericBinding& binding) const
{
    return binding.attribute == AttributeHash(kAttributePath) ? &kAnimationFloatValueType : nullptr;
}

std::string
RectTransformPropertyBinding::AttributeNameForPath(const std::string& attributePath) const
{
    return attributePath == kAttributePath ? kAttributePath : std::string();
}

std::string RectTransformPropertyBinding::AttributeName() const
{
    return kAttributePath;
}
} // namespace UI
