#include "Runtime/Shaders/VeltaPropertySheet.h"

#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/SerializedPairList.h"
#include "Runtime/Shaders/ShaderTransferHelpers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// A texture slot as stored: the reference first, then scale and offset.
struct StoredTexEnv
{
    PPtr<Object> texture;
    Vector2f scale{1.0f, 1.0f};
    Vector2f offset{0.0f, 0.0f};

    static const char* TypeName() { return "VeltaTexEnv"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TextureReference reference{texture};
        transfer.Transfer(reference, "m_Texture");
        transfer.Transfer(scale, "m_Scale");
        transfer.Transfer(offset, "m_Offset");
    }

    struct TextureReference
    {
        PPtr<Object>& pointer;
        static const char* TypeName() { return "PPtr<Texture>"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            pointer.Transfer(transfer);
        }
    };
};

// Keys of class version 2 and older: a record holding the name.
struct LegacyPropertyKey
{
    basic_string name;
    bool present = false;

    static const char* TypeName() { return "FastPropertyName"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        present = FieldWasRead(transfer);
    }
};

template <class Value>
Value ToStored(const Value& value)
{
    return value;
}
StoredTexEnv ToStored(const VeltaTexEnv& slot)
{
    StoredTexEnv stored;
    stored.texture.SetInstanceID(slot.m_Texture);
    stored.scale = slot.m_Scale;
    stored.offset = slot.m_Offset;
    return stored;
}

template <class Value>
Value FromStored(const Value& value)
{
    return value;
}
VeltaTexEnv FromStored(const StoredTexEnv& stored)
{
    VeltaTexEnv slot;
    slot.m_Texture = stored.texture.GetInstanceID();
    slot.m_Scale = stored.scale;
    slot.m_Offset = stored.offset;
    return slot;
}

template <class TransferFunction, class Value>
void TransferPropertyMap(TransferFunction& transfer, std::map<std::int32_t, Value>& map,
                         const char* name, bool legacyKeys)
{
    using Stored = decltype(ToStored(std::declval<Value>()));
    if constexpr (TransferFunction::IsSafeRead())
    {
        if (legacyKeys)
        {
            SerializedPairList<LegacyPropertyKey, Stored> stored;
            transfer.Transfer(stored, name);
            if (!transfer.DidReadLastProperty())
                return;
            map.clear();
            for (const auto& pair : stored.pairs)
                map.emplace(pair.first.present ? PropertyIdOfStoredName(pair.first.name) : -1,
                            FromStored(pair.second));
            return;
        }
    }
    SerializedPairList<basic_string, Stored> stored;
    if constexpr (!TransferFunction::IsReading())
    {
        for (const auto& entry : map)
            stored.pairs.emplace_back(StoredNameOfPropertyId(entry.first), ToStored(entry.second));
        std::stable_sort(stored.pairs.begin(), stored.pairs.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    transfer.Transfer(stored, name);
    if (!FieldWasRead(transfer))
        return;
    map.clear();
    for (const auto& pair : stored.pairs)
        map.emplace(PropertyIdOfStoredName(pair.first), FromStored(pair.second));
}
} // namespace

template <class TransferFunction>
void SavedColor::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(r, "r");
    transfer.Transfer(g, "g");
    transfer.Transfer(b, "b");
    transfer.Transfer(a, "a");
}

template <class TransferFunction>
void VeltaPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetClassVersion(kClassVersion);
    bool legacyKeys = false;
    if constexpr (TransferFunction::IsSafeRead())
        legacyKeys = transfer.VersionAtMost(2);
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        for (auto& entry : m_TexEnvs)
        {
            PPtr<Object> texture(entry.second.m_Texture);
            transfer.Transfer(texture, "m_Texture");
            entry.second.m_Texture = texture.GetInstanceID();
        }
        return;
    }
    TransferPropertyMap(transfer, m_TexEnvs, "m_TexEnvs", legacyKeys);
    TransferPropertyMap(transfer, m_Floats, "m_Floats", legacyKeys);
    TransferPropertyMap(transfer, m_Colors, "m_Colors", legacyKeys);
}

template <class TransferFunction>
void TransferStringTagMap(TransferFunction& transfer, std::map<basic_string, basic_string>& tags,
                          const char* name)
{
    SerializedPairList<basic_string, basic_string> stored;
    if constexpr (!TransferFunction::IsReading())
        stored.pairs.assign(tags.begin(), tags.end());
    transfer.Transfer(stored, name);
    if (!FieldWasRead(transfer))
        return;
    tags.clear();
    for (auto& pair : stored.pairs)
        tags.emplace(std::move(pair.first), std::move(pair.second));
}

#define INSTANTIATE_SAVED_PROPERTY_TRANSFERS(Kind)                                                 \
    template void VeltaPropertySheet::Transfer(Kind&);                                             \
    template void TransferStringTagMap(Kind&, std::map<basic_string, basic_string>&, const char*);

INSTANTIATE_SAVED_PROPERTY_TRANSFERS(StreamWriteTransfer)
INSTANTIATE_SAVED_PROPERTY_TRANSFERS(StreamReadTransfer)
INSTANTIATE_SAVED_PROPERTY_TRANSFERS(StreamReadSwapTransfer)
INSTANTIATE_SAVED_PROPERTY_TRANSFERS(TypeTreeBuildTransfer)
INSTANTIATE_SAVED_PROPERTY_TRANSFERS(TypeTreeSafeReadTransfer)
template void VeltaPropertySheet::Transfer(ReferenceRemapTransfer&);
