#include "Runtime/Shaders/Material.h"

#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/PassValueStreams.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedMaterialData.h"

#include <algorithm>

namespace
{
// A material's keywords are active only while its pass is applied: the context's own words
// come back on every way out.
class MergedKeywords
{
public:
    MergedKeywords(PassContext& context, const ShaderKeywordSet& material)
        : m_Context(context), m_Saved(context.keywords)
    {
        context.keywords |= material;
    }
    ~MergedKeywords() { m_Context.keywords = m_Saved; }
    MergedKeywords(const MergedKeywords&) = delete;
    MergedKeywords& operator=(const MergedKeywords&) = delete;

private:
    PassContext& m_Context;
    ShaderKeywordSet m_Saved;
};
} // namespace

std::int32_t Material::SetPass(int passIndex, PassContext& context, int subShaderIndex, int flags)
{
    const Shader* shader = GetShader();
    const ParsedShader* form = shader != nullptr ? shader->GetRuntimeForm() : nullptr;
    if (form == nullptr)
        return -1;
    SubShader& subShader = *form->subShaders[static_cast<std::size_t>(subShaderIndex)];
    return ApplyPass(*subShader.passes[static_cast<std::size_t>(passIndex)], context, shader,
                     passIndex, flags);
}

std::int32_t Material::ApplyPass(ShaderPass& pass, PassContext& context, const Shader* shader,
                                 int passIndex, int flags)
{
    (void)flags;
    EnsureSharedData();
    if (!m_SharedData->Has(SharedMaterialData::kSheetValid) || m_SharedData->shader == nullptr)
        BuildPropertySheet();
    if (m_SharedData->Has(SharedMaterialData::kHashesStale))
        UpdateStateHashes();
    SharedMaterialData& data = *m_SharedData;
    const MergedKeywords merged(context, data.keywords);
    Chromaform::SubProgram* selected[PassState::kStageCount] = {};
    return pass.Apply(static_cast<std::int32_t>(data.stateHash), &data.sheet, context, shader,
                      passIndex, selected, &data.KeptValueStreams());
}

std::int32_t Material::ApplyPassWithSharedData(const SharedMaterialData& data,
                                               PassContext& context, const Shader* shader,
                                               ShaderPass& pass, int passIndex, int extra,
                                               Chromaform::SubProgram** outSelected)
{
    (void)extra;
    const MergedKeywords merged(context, data.keywords);
    Chromaform::SubProgram* selected[PassState::kStageCount] = {};
    const std::int32_t result = pass.Apply(static_cast<std::int32_t>(data.stateHash), &data.sheet,
                                           context, shader, passIndex, selected);
    if (outSelected != nullptr)
        std::copy(selected, selected + PassState::kStageCount, outSelected);
    return result;
}
