#include "Runtime/Textures/Procedural/SubstanceMaterialData.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/Procedural/SubstanceArchive.h"
#include "Runtime/Textures/Procedural/SubstanceLinkedData.h"

#include <algorithm>
#include <new>

SubstanceMaterialData::~SubstanceMaterialData()
{
    AdoptLinkedData(nullptr);
    AdoptPackageRecord(nullptr);
}

bool SubstanceMaterialData::IsLinked() const
{
    return linkedData != nullptr && linkedData->handle != nullptr;
}

void SubstanceMaterialData::AdoptPackageRecord(SubstanceArchiveData* record)
{
    if (packageRecord != nullptr)
        packageRecord->Release(kMemSubstance);
    packageRecord = record;
}

void SubstanceMaterialData::AdoptLinkedData(SubstanceLinkedData* record)
{
    SubstanceLinkedData* previous = linkedData;
    linkedData = record;
    SubstanceLinkedData::Release(previous);
}

void SubstanceMaterialData::CopyFrom(const SubstanceMaterialData& other)
{
    if (this == &other)
        return;
    if (other.linkedData != nullptr)
        other.linkedData->Retain();
    AdoptLinkedData(other.linkedData);
    if (other.packageRecord != nullptr)
        other.packageRecord->Retain();
    AdoptPackageRecord(other.packageRecord);
    ownerId = other.ownerId;
    flags = other.flags;
    inputs = other.inputs;
    imageInputs = other.imageInputs;
    outputs = other.outputs;
    prototypeName = other.prototypeName;
    hash = other.hash;
    loadingBehavior = other.loadingBehavior;
}

SubstanceMaterialData* SubstanceMaterialData::CreateCopy(const ProceduralMaterial& material)
{
    void* memory = VELTA_MALLOC_ALIGNED(kMemSubstance, sizeof(SubstanceMaterialData),
                                        alignof(SubstanceMaterialData));
    if (memory == nullptr)
        return nullptr;
    auto* copy = new (memory) SubstanceMaterialData(material.GetData());
    const auto& textures = material.GetTextureList();
    for (SubstanceOutputDesc& output : copy->outputs)
    {
        const bool listed = std::any_of(textures.begin(), textures.end(), [&](const auto& texture)
                                        { return texture.GetInstanceID() == output.textureId; });
        if (listed)
            output.ready = PPtr<ProceduralTexture>(output.textureId).Get() != nullptr;
    }
    return copy;
}

void SubstanceMaterialData::DestroyCopy(SubstanceMaterialData* copy)
{
    if (copy == nullptr)
        return;
    copy->~SubstanceMaterialData();
    VELTA_FREE(kMemSubstance, copy);
}

void SubstanceMaterialData::CopyBack(ProceduralMaterial& material, const SubstanceMaterialData& copy)
{
    SubstanceMaterialData& data = material.GetData();
    const std::vector<SubstanceInput> previous = data.inputs;
    data = copy;
    for (std::size_t i = 0; i < data.inputs.size() && i < previous.size(); ++i)
        data.inputs[i].value = previous[i].value;
    for (SubstanceOutputDesc& output : data.outputs)
    {
        ProceduralTexture* texture = PPtr<ProceduralTexture>(output.textureId).Get();
        if (texture == nullptr)
            continue;
        SubstanceOutputDesc& embedded = texture->GetOutputDesc();
        const std::int32_t uploadState = embedded.uploadState;
        const std::int32_t flags = embedded.flags;
        output.ready = texture->HasGeneratedImage() && texture->DataWidth() != 0;
        embedded = output;
        embedded.uploadState = uploadState;
        embedded.flags = flags;
    }
}
