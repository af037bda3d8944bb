#include "Runtime/Serialization/TypeTree/CommonString.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

// The strings in table order, each followed by one NUL, then one more NUL (the literal's own).
// Defined constexpr (the header's declaration gives it external linkage) so that the table
// of string starts below is computed at compile time.
constexpr char kCommonStringBuffer[kCommonStringBufferSize] = "AABB\0"
                                                              "AnimationClip\0"
                                                              "AnimationCurve\0"
                                                              "AnimationState\0"
                                                              "Array\0"
                                                              "Base\0"
                                                              "BitField\0"
                                                              "bitset\0"
                                                              "bool\0"
                                                              "char\0"
                                                              "ColorRGBA\0"
                                                              "Component\0"
                                                              "data\0"
                                                              "deque\0"
                                                              "double\0"
                                                              "dynamic_array\0"
                                                              "FastPropertyName\0"
                                                              "first\0"
                                                              "float\0"
                                                              "Font\0"
                                                              "GameObject\0"
                                                              "Generic Quenix\0"
                                                              "GradientNEW\0"
                                                              "GUID\0"
                                                              "GUIStyle\0"
                                                              "int\0"
                                                              "list\0"
                                                              "long long\0"
                                                              "map\0"
                                                              "Matrix4x4f\0"
                                                              "MdFour\0"
                                                              "QuenixBehaviour\0"
                                                              "QuenixScript\0"
                                                              "m_ByteSize\0"
                                                              "m_Curve\0"
                                                              "m_EditorClassIdentifier\0"
                                                              "m_EditorHideFlags\0"
                                                              "m_Enabled\0"
                                                              "m_ExtensionPtr\0"
                                                              "m_GameObject\0"
                                                              "m_Index\0"
                                                              "m_IsArray\0"
                                                              "m_IsStatic\0"
                                                              "m_MetaFlag\0"
                                                              "m_Name\0"
                                                              "m_ObjectHideFlags\0"
                                                              "m_PrefabInternal\0"
                                                              "m_PrefabParentObject\0"
                                                              "m_Script\0"
                                                              "m_StaticEditorFlags\0"
                                                              "m_Type\0"
                                                              "m_Version\0"
                                                              "Object\0"
                                                              "pair\0"
                                                              "PPtr<Component>\0"
                                                              "PPtr<GameObject>\0"
                                                              "PPtr<Material>\0"
                                                              "PPtr<QuenixBehaviour>\0"
                                                              "PPtr<QuenixScript>\0"
                                                              "PPtr<Object>\0"
                                                              "PPtr<Prefab>\0"
                                                              "PPtr<Sprite>\0"
                                                              "PPtr<TextAsset>\0"
                                                              "PPtr<Texture>\0"
                                                              "PPtr<Texture2D>\0"
                                                              "PPtr<Transform>\0"
                                                              "Prefab\0"
                                                              "Quaternionf\0"
                                                              "Rectf\0"
                                                              "RectInt\0"
                                                              "RectOffset\0"
                                                              "second\0"
                                                              "set\0"
                                                              "short\0"
                                                              "size\0"
                                                              "SInt16\0"
                                                              "SInt32\0"
                                                              "SInt64\0"
                                                              "SInt8\0"
                                                              "staticvector\0"
                                                              "string\0"
                                                              "TextAsset\0"
                                                              "TextMesh\0"
                                                              "Texture\0"
                                                              "Texture2D\0"
                                                              "Transform\0"
                                                              "TypelessData\0"
                                                              "UInt16\0"
                                                              "UInt32\0"
                                                              "UInt64\0"
                                                              "UInt8\0"
                                                              "unsigned int\0"
                                                              "unsigned long long\0"
                                                              "unsigned short\0"
                                                              "vector\0"
                                                              "Vector2f\0"
                                                              "Vector3f\0"
                                                              "Vector4f\0"
                                                              "m_ScriptingClassIdentifier\0"
                                                              "Gradient\0"
                                                              "Type*\0";

static_assert(sizeof(kCommonStringBuffer) == kCommonStringBufferSize);
static_assert(CommonString::kAABB == 0 && CommonString::kArray == 49 && CommonString::kBase == 55);
static_assert(CommonString::kGenericQuenix == 183 && CommonString::kInt == 224);
static_assert(CommonString::kM_Name == 433 && CommonString::kPPtr_Object == 643);
static_assert(CommonString::kString == 850 && CommonString::kVector == 991);
static_assert(CommonString::kTypePointer == 1061);

namespace
{
using CommonStringEntry = std::pair<std::string_view, std::uint32_t>;
using CommonStringIndex = std::array<CommonStringEntry, kCommonStringCount>;

// The strings sorted by text, for a binary search by text.
CommonStringIndex BuildIndexByText()
{
    CommonStringIndex index{};
    std::uint32_t offset = 0;
    for (CommonStringEntry& entry : index)
    {
        entry.first = std::string_view(kCommonStringBuffer + offset);
        entry.second = offset;
        offset += static_cast<std::uint32_t>(entry.first.size()) + 1;
    }
    std::sort(index.begin(), index.end());
    return index;
}

const CommonStringIndex& IndexByText()
{
    static const CommonStringIndex index = BuildIndexByText();
    return index;
}

// For every byte of the buffer, whether a string starts there; computed at compile time so
// that the check of stored offsets costs one load.
using CommonStringStarts = std::array<bool, kCommonStringBufferSize>;

constexpr CommonStringStarts BuildStarts(const char* buffer)
{
    CommonStringStarts starts{};
    std::size_t offset = 0;
    for (int i = 0; i < kCommonStringCount; ++i)
    {
        starts[offset] = true;
        while (buffer[offset] != '\0')
            ++offset;
        ++offset;
    }
    return starts;
}
constexpr CommonStringStarts kStarts = BuildStarts(kCommonStringBuffer);
static_assert(kStarts[0] && kStarts[49] && kStarts[1061] && !kStarts[50] && !kStarts[1067]);
} // namespace

const char* CommonStringText(std::uint32_t offset)
{
    if (offset >= kCommonStringBufferSize)
        return "";
    return kCommonStringBuffer + offset;
}

bool IsCommonStringPointer(const char* text)
{
    const auto address = reinterpret_cast<std::uintptr_t>(text);
    const auto begin = reinterpret_cast<std::uintptr_t>(kCommonStringBuffer);
    return address >= begin && address < begin + kCommonStringBufferSize;
}

std::int32_t FindCommonStringOffset(const char* text)
{
    if (text == nullptr)
        return -1;
    if (IsCommonStringPointer(text))
    {
        const auto offset = static_cast<std::uint32_t>(text - kCommonStringBuffer);
        if (IsCommonStringStart(offset))
            return static_cast<std::int32_t>(offset);
    }
    const std::string_view key(text);
    const CommonStringIndex& index = IndexByText();
    const auto found = std::lower_bound(index.begin(), index.end(), key,
                                        [](const CommonStringEntry& entry, std::string_view text)
                                        { return entry.first < text; });
    if (found == index.end() || found->first != key)
        return -1;
    return static_cast<std::int32_t>(found->second);
}

bool IsCommonStringStart(std::uint32_t offset)
{
    return offset < kCommonStringBufferSize && kStarts[offset];
}
