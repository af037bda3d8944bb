#include "Runtime/Shaders/Shader.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/RuntimeShaderBuilder.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderProgramBlob.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Storage/Archive/Compression/CompressionFactory.h"
#include "Runtime/Storage/Archive/Compression/IDecompressor.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>

TypeRecord Shader::s_TypeRecord;

namespace
{
constexpr int kDefaultMaximumLOD = 2147483647;

struct ShaderModuleState
{
    Shader* errorShader = nullptr;
    Shader* clearShader = nullptr;
    ParsedShader* sharedErrorForm = nullptr;
    int globalMaximumLOD = kDefaultMaximumLOD;
    bool maximumLODInitialized = false;
    dynamic_array<std::int32_t> pendingErrorFallbacks;
    dynamic_array<std::int32_t> pendingRechecks;
    Shader::BuiltinShaderFinder finder = nullptr;
    // Every shader, so that shut-down can detach them all from the shared error form.
    std::unordered_set<Shader*> live;
};

ShaderModuleState& State()
{
    static ShaderModuleState state;
    return state;
}

Shader* ShaderOfId(std::int32_t instanceId)
{
    return PPtr<Shader>(instanceId).Get();
}

void ReplaceShaderInMaterials(const Shader* shader)
{
    Material::ReplaceShaderInMaterials(shader);
}

void AppendOnce(dynamic_array<std::int32_t>& list, const Shader* shader)
{
    if (shader == nullptr)
        return;
    const std::int32_t id = shader->GetInstanceID();
    for (std::int32_t queued : list)
        if (queued == id)
            return;
    list.PushBack(id);
}
} // namespace


struct Shader::StoredProgramParts
{
    dynamic_array<std::uint32_t> platforms;
    dynamic_array<std::uint32_t> offsets;
    dynamic_array<std::uint32_t> compressedLengths;
    dynamic_array<std::uint32_t> decompressedLengths;
    dynamic_array<std::uint8_t> compressedBlob;
};

Shader::Shader(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_ParsedForm(std::make_unique<SerializedShader>())
{
    ShaderModuleState& state = State();
    if (state.sharedErrorForm == nullptr && !state.maximumLODInitialized)
    {
        state.globalMaximumLOD = kDefaultMaximumLOD;
        state.maximumLODInitialized = true;
    }
    state.live.insert(this);
    m_RuntimeForm = state.sharedErrorForm;
    if (mode != kCreateObjectFromLoadingThread)
        FindShadowCasterPass();
}

Shader::~Shader()
{
    State().live.erase(this);
    if (State().errorShader == this)
        State().errorShader = nullptr;
    if (State().clearShader == this)
        State().clearShader = nullptr;
    DestroyRuntimeForm();
}

void Shader::DestroyRuntimeForm()
{
    if (m_RuntimeForm != State().sharedErrorForm)
        delete m_RuntimeForm;
    m_RuntimeForm = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

void Shader::ActivateAfterLoad(std::int32_t awakeMode)
{
    NamedObject::ActivateAfterLoad(awakeMode);
    // Read before the device: built on first use, for the device's platform.
    if (m_PartsBeforeDevice != nullptr && GetGfxDevicePointer() == nullptr)
    {
        m_NeedsBuild = true;
        return;
    }
    EnsureBuilt();
}

void Shader::EnsureBuilt()
{
    if (!m_NeedsBuild && m_RuntimeForm != nullptr)
        return;
    if (m_PartsBeforeDevice != nullptr && GetGfxDevicePointer() != nullptr)
    {
        m_ProgramBlob.Clear();
        DecodeProgramPart(*m_PartsBeforeDevice);
        m_PartsBeforeDevice.reset();
    }
    BuildRuntimeForm();
    FindShadowCasterPass();
}

void Shader::BuildRuntimeForm()
{
    m_NeedsBuild = false;
    DestroyRuntimeForm();
    ParsedShader* built = nullptr;
    if (m_ParsedForm != nullptr)
    {
        if (!m_ParsedForm->m_Name.empty())
            m_ShaderName = m_ParsedForm->m_Name;
        built = BuildRuntimeShader(*m_ParsedForm, m_Dependencies, m_ShaderIsBaked, this);
    }
    m_ParsedForm.reset();
    m_ProgramBlob = dynamic_array<std::uint8_t>();
    if (built == nullptr)
    {
        PrintfToConsole("WARNING: Shader ");
        PrintfToConsole("Unsupported: '%s' - Setting to default shader.\n", GetName());
        m_RuntimeForm = State().sharedErrorForm;
        return;
    }
    m_RuntimeForm = built;
    // The state objects of key 0, from the global properties alone.
    const PassContext* context = PassContext::GetGlobal();
    const ShaderPropertySheet* global = context != nullptr ? context->properties : nullptr;
    built->EnsureStateObjects(0, global, global);
}

void Shader::FindShadowCasterPass()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_RuntimeForm == nullptr)
        return;
    m_RuntimeForm->PostLoad(this);
    for (const SubShader* subShader : m_RuntimeForm->subShaders)
    {
        const int index = subShader->FindShadowCasterPass();
        if (index < 0)
            continue;
        m_ShadowCasterPass = subShader->passes[static_cast<std::size_t>(index)];
        m_ShadowCasterPassIndex = index;
        return;
    }
}

void Shader::ReleaseBeforeDestroy()
{
    DestroyRuntimeForm();
    m_ParsedForm.reset();
    ReplaceShaderInMaterials(this);
    NamedObject::ReleaseBeforeDestroy();
}

bool Shader::IsSupported(const Shader* shader)
{
    return shader != nullptr && shader->m_RuntimeForm != State().sharedErrorForm;
}

const ShaderPass* Shader::GetShadowCasterPassForSubShader(const Shader& shader, int subShader,
                                                          int* passIndex)
{
    *passIndex = 0;
    const ParsedShader* form = shader.m_RuntimeForm;
    if (form == nullptr || subShader < 0 ||
        static_cast<std::size_t>(subShader) >= form->subShaders.size())
        return nullptr;
    const SubShader& sub = *form->subShaders[static_cast<std::size_t>(subShader)];
    if (sub.castsShadows == 0)
        return nullptr;
    if (sub.shadowCasterPass < 0)
    {
        *passIndex = shader.m_ShadowCasterPassIndex;
        return shader.m_ShadowCasterPass;
    }
    *passIndex = sub.shadowCasterPass;
    return sub.passes[static_cast<std::size_t>(sub.shadowCasterPass)];
}

int Shader::GetActiveSubShaderIndex(const Shader& shader)
{
    return shader.m_RuntimeForm != nullptr ? shader.m_RuntimeForm->activeSubShader : 0;
}

int Shader::FindSubShaderWithTag(const Shader& shader, std::int32_t tag, std::int32_t value)
{
    if (shader.m_RuntimeForm == nullptr)
        return -1;
    const std::vector<SubShader*>& subShaders = shader.m_RuntimeForm->subShaders;
    for (std::size_t i = 0; i < subShaders.size(); ++i)
        if (subShaders[i]->FindTag(tag) == value && value != 0)
            return static_cast<int>(i);
    return -1;
}

ShaderPropertySheet* Shader::CreateDefaultPropertySheet(const Shader& shader,
                                                        MemLabelIdentifier label)
{
    if (shader.m_RuntimeForm == nullptr)
        return nullptr;
    return shader.m_RuntimeForm->CreatePropertySheet(label);
}

Shader* Shader::GetDependency(const char* dependencyName)
{
    if (m_RuntimeForm == nullptr)
        return nullptr;
    const char* target = m_RuntimeForm->FindDependency(dependencyName);
    if (target == nullptr || *target == '\0')
        return nullptr;
    return FindDependencyShader(target, m_Dependencies, m_ShaderIsBaked);
}

Shader* Shader::FindDependencyShader(const char* name, std::vector<PPtr<Shader>>& dependencies,
                                     bool baked)
{
    if (baked)
    {
        const char* renamed = ScriptMapper::LegacyShaderName(name);
        // Indexed: building a dependency may not grow this list, but stay safe if it does.
        for (std::size_t i = 0; i < dependencies.size(); ++i)
        {
            Shader* shader = dependencies[i].Get();
            if (shader == nullptr)
                continue;
            shader->EnsureBuilt();
            const basic_string& own = shader->m_ShaderName;
            const char* shaderName = own.empty() ? shader->GetName() : own.c_str();
            if (std::strcmp(shaderName, name) == 0 ||
                (renamed != nullptr && std::strcmp(shaderName, renamed) == 0))
                return shader;
        }
        return nullptr;
    }
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
    if (shader == nullptr)
        return nullptr;
    shader->EnsureBuilt();
    for (const PPtr<Shader>& known : dependencies)
        if (known.GetInstanceID() == shader->GetInstanceID())
            return shader;
    dependencies.emplace_back(shader);
    return shader;
}

void Shader::SetBuiltinShaderFinder(BuiltinShaderFinder finder)
{
    State().finder = finder;
}

Shader* Shader::GetErrorShader()
{
    ShaderModuleState& state = State();
    if (state.errorShader != nullptr || state.finder == nullptr)
        return state.errorShader;
    state.errorShader = state.finder("Internal-ErrorShader.shader");
    if (state.errorShader != nullptr)
    {
        state.errorShader->EnsureBuilt();
        state.sharedErrorForm = state.errorShader->m_RuntimeForm;
    }
    return state.errorShader;
}

Shader* GetInternalClearShader()
{
    ShaderModuleState& state = State();
    if (state.clearShader == nullptr && state.finder != nullptr)
        state.clearShader = state.finder("Internal-Clear.shader");
    return state.clearShader;
}

void Shader::LoadErrorShaderAtStart()
{
    GetErrorShader();
}

void Shader::BuildShadersReadBeforeDevice()
{
    if (GetGfxDevicePointer() == nullptr)
        return;
    std::vector<Shader*> waiting;
    for (Shader* shader : State().live)
        if (shader->m_PartsBeforeDevice != nullptr)
            waiting.push_back(shader);
    for (Shader* shader : waiting)
        shader->EnsureBuilt();
}

ParsedShader* Shader::GetSharedErrorForm()
{
    return State().sharedErrorForm;
}

void Shader::ShutdownErrorForm()
{
    ShaderModuleState& state = State();
    if (state.sharedErrorForm != nullptr)
        for (Shader* shader : state.live)
            if (shader->m_RuntimeForm == state.sharedErrorForm)
            {
                shader->m_RuntimeForm = nullptr;
                shader->m_ShadowCasterPass = nullptr;
                shader->m_ShadowCasterPassIndex = 0;
            }
    delete state.sharedErrorForm;
    state.sharedErrorForm = nullptr;
    state.errorShader = nullptr;
    state.clearShader = nullptr;
    state.maximumLODInitialized = false;
    ClearPendingFallbacks();
}

void Shader::ScheduleErrorFallback(const Shader* shader)
{
    AppendOnce(State().pendingErrorFallbacks, shader);
}

void Shader::ScheduleSubShaderRecheck(const Shader* shader)
{
    AppendOnce(State().pendingRechecks, shader);
}

void Shader::ProcessPendingFallbacks()
{
    ShaderModuleState& state = State();
    if (state.pendingErrorFallbacks.empty() && state.pendingRechecks.empty())
        return;
    for (std::int32_t id : state.pendingRechecks)
    {
        Shader* shader = ShaderOfId(id);
        if (shader == nullptr || shader->m_RuntimeForm == nullptr ||
            shader->m_RuntimeForm == state.sharedErrorForm)
            continue;
        shader->m_RuntimeForm->RemoveUnsupportedSubShaders();
        if (shader->m_ShadowCasterPass != nullptr)
            shader->FindShadowCasterPass();
        if (shader->m_RuntimeForm->subShaders.empty())
            AppendOnce(state.pendingErrorFallbacks, shader);
    }
    state.pendingRechecks = dynamic_array<std::int32_t>();
    for (std::int32_t id : state.pendingErrorFallbacks)
    {
        Shader* shader = ShaderOfId(id);
        if (shader == nullptr || shader->m_RuntimeForm == state.sharedErrorForm)
            continue;
        shader->DestroyRuntimeForm();
        shader->m_RuntimeForm = state.sharedErrorForm;
    }
    state.pendingErrorFallbacks = dynamic_array<std::int32_t>();
    ReplaceShaderInMaterials(nullptr);
}

void Shader::ClearPendingFallbacks()
{
    State().pendingErrorFallbacks = dynamic_array<std::int32_t>();
    State().pendingRechecks = dynamic_array<std::int32_t>();
}

int Shader::GetGlobalMaximumLOD()
{
    return State().globalMaximumLOD;
}

void Shader::SetGlobalMaximumLOD(int lod)
{
    State().globalMaximumLOD = lod;
}

Object* Shader::Produce(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ProduceInstanceOf<Shader>(label, mode);
}

const char* Shader::GetName() const
{
    return m_ShaderName.empty() ? NamedObject::GetName() : m_ShaderName.c_str();
}

void Shader::SetName(const char* name)
{
    m_ShaderName = name;
}

void Shader::PrepareOnLoadThread()
{
    if (m_RuntimeForm == State().sharedErrorForm)
    {
        m_RuntimeForm = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCasterPassIndex = 0;
    }
    m_NeedsBuild = true;
}

void Shader::DecodeProgramPart(const StoredProgramParts& parts)
{
    if (parts.platforms.empty())
        return;
    const std::uint32_t part = SelectBlobPlatform(parts.platforms);
    if (part >= parts.offsets.size() || part >= parts.compressedLengths.size() ||
        part >= parts.decompressedLengths.size())
        return;
    IDecompressor* decompressor = CreateDecompressor(kBlobCompressionLZ4, kMemTempAlloc);
    if (decompressor == nullptr)
        return;
    const std::size_t previousSize = m_ProgramBlob.size();
    const bool whole =
        DecompressBlobPart(*decompressor, parts.compressedBlob, m_ProgramBlob, parts.decompressedLengths[part],
                           parts.compressedLengths[part], parts.offsets[part]);
    DeleteDecompressor(decompressor, kMemTempAlloc);
    if (!whole && m_ProgramBlob.size() != previousSize)
    {
        char message[256];
        std::snprintf(message, sizeof(message),
                      "Shader '%s': program data part %u decoded to %zu of its %u bytes; "
                      "variants past them are not created",
                      GetName(), part, m_ProgramBlob.size(), parts.decompressedLengths[part]);
        ErrorString(static_cast<const char*>(message));
    }
}

template <class TransferFunction>
void Shader::TransferProgramBlob(TransferFunction& transfer)
{
    // The compressed parts live only during the transfer (a write stores none); without a
    // device the first part is decoded and all are kept, for the device's part later.
    auto parts = std::make_unique<StoredProgramParts>();
    transfer.Transfer(parts->platforms, "platforms");
    transfer.Transfer(parts->offsets, "offsets");
    transfer.Transfer(parts->compressedLengths, "compressedLengths");
    transfer.Transfer(parts->decompressedLengths, "decompressedLengths");
    transfer.Transfer(parts->compressedBlob, "compressedBlob");
    transfer.Align();
    if constexpr (!TransferFunction::IsReading())
        return;
    DecodeProgramPart(*parts);
    if (GetGfxDevicePointer() == nullptr && !parts->platforms.empty())
        m_PartsBeforeDevice = std::move(parts);
    else
        m_PartsBeforeDevice.reset();
}

template <class TransferFunction>
void Shader::TransferBody(TransferFunction& transfer)
{
    // After the runtime form was built the parsed form is gone: a read brings a new one, a
    // write stores an empty one.
    SerializedShader emptyForm;
    if (m_ParsedForm == nullptr && TransferFunction::IsReading())
        m_ParsedForm = std::make_unique<SerializedShader>();
    SerializedShader& parsedForm = m_ParsedForm != nullptr ? *m_ParsedForm : emptyForm;
    transfer.Transfer(parsedForm, "m_ParsedForm");
    TransferProgramBlob(transfer);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    bool baked = TransferFunction::IsWriting() ? true : m_ShaderIsBaked;
    transfer.Transfer(baked, "m_ShaderIsBaked");
    if constexpr (TransferFunction::IsReading())
        m_ShaderIsBaked = baked;
    transfer.Align();
}

DEFINE_FIELD_TRANSFERS_EXCEPT_REMAP(Shader, NamedObject, TransferBody)

// Only the dependencies hold references.
void Shader::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemapReferences(transfer);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}
