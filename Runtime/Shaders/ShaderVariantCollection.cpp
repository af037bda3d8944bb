#include "Runtime/Shaders/ShaderVariantCollection.h"

#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/SerializedPairList.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTransferHelpers.h"

TypeRecord ShaderVariantCollection::s_TypeRecord;

namespace
{
// The variant list is stored as a "set" in stored order; equal variants may repeat.
struct VariantList
{
    std::vector<ShaderVariantCollection::VariantInfo>& variants;
};
} // namespace

template <>
struct SerializeTraits<VariantList>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;

    static const char* TypeName() { return "set"; }

    template <class TransferFunction>
    static void Transfer(VariantList& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.variants);
    }
};

void KeywordSetToIndexOrderText(const ShaderKeywordSet& set, basic_string& out)
{
    out.Deallocate();
    for (int index = 0; index < ShaderKeywordSet::kMaxKeywords; ++index)
    {
        if (!set.IsEnabled(index))
            continue;
        if (!out.empty())
            out += ' ';
        out += ShaderKeyword::GetName(index);
    }
}

template <class TransferFunction>
void ShaderVariantCollection::VariantInfo::Transfer(TransferFunction& transfer)
{
    basic_string text;
    if constexpr (!TransferFunction::IsReading())
        KeywordSetToIndexOrderText(keywords, text);
    transfer.Transfer(text, "keywords");
    if (FieldWasRead(transfer))
        ShaderKeywordSet::ParseNames(text.c_str(), keywords);
    transfer.Transfer(passType, "passType");
}

template <class TransferFunction>
void ShaderVariantCollection::ShaderInfo::Transfer(TransferFunction& transfer)
{
    VariantList list{variants};
    transfer.Transfer(list, "variants");
}

ShaderVariantCollection::ShaderVariantCollection(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

Object* ShaderVariantCollection::Produce(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ProduceInstanceOf<ShaderVariantCollection>(label, mode);
}

template <class TransferFunction>
void ShaderVariantCollection::TransferShaders(TransferFunction& transfer)
{
    SerializedPairList<PPtr<Shader>, ShaderInfo> stored;
    if constexpr (!TransferFunction::IsReading())
        stored.pairs.assign(m_Shaders.begin(), m_Shaders.end());
    transfer.Transfer(stored, "m_Shaders");
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        ShaderMap remapped;
        for (auto& pair : stored.pairs)
            remapped.emplace(pair.first, std::move(pair.second));
        m_Shaders.swap(remapped);
        return;
    }
    if (!FieldWasRead(transfer))
        return;
    // The first pair stored for a shader wins.
    m_Shaders.clear();
    for (auto& pair : stored.pairs)
        m_Shaders.emplace(pair.first, std::move(pair.second));
}

DEFINE_FIELD_TRANSFERS(ShaderVariantCollection, NamedObject, TransferShaders)
