#include "Runtime/Camera/RenderLoops/ReplacementPass.h"

#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedMaterialData.h"

int FindReplacementSubShader(const Shader& replacement, std::int32_t tagId,
                             const SharedMaterialData& material)
{
    const ParsedShader* form = replacement.GetRuntimeForm();
    if (form == nullptr || form->subShaders.empty())
        return -1;
    if (tagId == 0)
        return form->activeSubShader;
    std::int32_t value = material.FindTagOverride(tagId);
    if (value <= 0)
    {
        const ParsedShader* own =
            material.shader != nullptr ? material.shader->GetRuntimeForm() : nullptr;
        value = own != nullptr ? own->FindTagValue(tagId, true) : 0;
    }
    if (value <= 0)
        return -1;
    for (std::size_t i = 0; i < form->subShaders.size(); ++i)
        if (form->subShaders[i]->FindTag(tagId) == value)
            return int(i);
    return -1;
}
