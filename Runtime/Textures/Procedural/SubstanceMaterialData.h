#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Utilities/Hash128.h"
#include "Runtime/Textures/Procedural/SubstanceInput.h"
#include "Runtime/Textures/Procedural/SubstanceMaterialFlags.h"
#include "Runtime/Textures/Procedural/SubstanceOutputDesc.h"

#include <cstdint>
#include <vector>

class ProceduralMaterial;

// The run-time record of a procedural material that the generation works on: the material's
// instance id, its prototype name, flags and inputs, one descriptor per output texture, the
// hash naming its output cache folder and its loading behaviour.
struct SubstanceMaterialData
{
    std::int32_t ownerId = 0;
    basic_string prototypeName;
    std::uint32_t flags = 0;
    std::vector<SubstanceInput> inputs;
    std::vector<SubstanceOutputDesc> outputs;
    Hash128 hash;
    std::int32_t loadingBehavior = kSubstanceGenerateAtLoad;

    bool HasFlag(std::uint32_t flag) const { return (flags & flag) != 0; }

    // Main thread, after a generation: the worker's copy becomes the material's record, except
    // input values set meanwhile, and each live output texture takes its descriptor back
    // (keeping its upload state and flags).
    static void CopyBack(ProceduralMaterial& material, const SubstanceMaterialData& copy);
};
