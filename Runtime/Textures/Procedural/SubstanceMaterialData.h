#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Utilities/Hash128.h"
#include "Runtime/Textures/Procedural/SubstanceImageInput.h"
#include "Runtime/Textures/Procedural/SubstanceInput.h"
#include "Runtime/Textures/Procedural/SubstanceMaterialFlags.h"
#include "Runtime/Textures/Procedural/SubstanceOutputDesc.h"

#include <cstdint>
#include <vector>

class ProceduralMaterial;
class SubstanceArchiveData;
struct SubstanceLinkedData;

// The run-time record of a procedural material that the generation works on: the material's
// instance id, its linked form and package record (both shared by reference count with the
// queue copies the worker holds), its prototype name, flags and inputs, its image inputs, one
// descriptor per output texture, the hash naming its output cache folder and its loading
// behaviour. Copying takes new references to the linked form and package record.
struct SubstanceMaterialData
{
    std::int32_t ownerId = 0;
    SubstanceLinkedData* linkedData = nullptr;
    SubstanceArchiveData* packageRecord = nullptr;
    basic_string prototypeName;
    std::uint32_t flags = 0;
    std::vector<SubstanceInput> inputs;
    std::vector<SubstanceImageInput> imageInputs;
    std::vector<SubstanceOutputDesc> outputs;
    Hash128 hash;
    std::int32_t loadingBehavior = kSubstanceGenerateAtLoad;

    SubstanceMaterialData() = default;
    SubstanceMaterialData(const SubstanceMaterialData& other) { CopyFrom(other); }
    SubstanceMaterialData& operator=(const SubstanceMaterialData& other)
    {
        CopyFrom(other);
        return *this;
    }
    ~SubstanceMaterialData();

    bool HasFlag(std::uint32_t flag) const { return (flags & flag) != 0; }
    bool IsLinked() const;

    void CopyFrom(const SubstanceMaterialData& other);
    // Takes over one reference the caller holds (null drops the current one).
    void AdoptPackageRecord(SubstanceArchiveData* record);
    void AdoptLinkedData(SubstanceLinkedData* record);

    // A queue copy of the material's record ("Substance" label): each output's ready flag says
    // whether its texture is still alive. Destroy it with DestroyCopy.
    static SubstanceMaterialData* CreateCopy(const ProceduralMaterial& material);
    static void DestroyCopy(SubstanceMaterialData* copy);

    // Main thread, after a generation: the worker's copy becomes the material's record, except
    // input values set meanwhile, and each live output texture takes its descriptor back
    // (keeping its upload state and flags).
    static void CopyBack(ProceduralMaterial& material, const SubstanceMaterialData& copy);
};
