#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

#include <memory>
#include <vector>

class ParsedShader;
class ShaderPass;
class ShaderPropertySheet;
struct SerializedShader;

// The shader asset: its parsed form (properties, sub-shaders, passes, render state and the
// variants of every pass stage) and the running platform's part of its compiled program data.
// Stored as the named-object part, "m_ParsedForm", the compressed program blob (one LZ4 block
// per shader compiler platform), "m_Dependencies" and "m_ShaderIsBaked".
class Shader : public NamedObject
{
public:
    static constexpr std::int32_t kPersistentTypeId = 48;
    static TypeRecord s_TypeRecord;

    Shader(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Produce(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    // The shader's own name; until the parsed form gives one, the stored object name.
    const char* GetName() const override;
    void SetName(const char* name) override;
    // After a read on the loading thread: the runtime form is to be built on the main thread.
    void PrepareOnLoadThread() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void ReleaseBeforeDestroy() override;

    // Builds the runtime form when it is still missing.
    void EnsureBuilt();
    // Null before the build, or when there is no error shader to fall back on.
    ParsedShader* GetRuntimeForm() const { return m_RuntimeForm; }
    static bool IsSupported(const Shader* shader);
    const ShaderPass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    int GetShadowCasterPassIndex() const { return m_ShadowCasterPassIndex; }
    static const ShaderPass* GetShadowCasterPassForSubShader(const Shader& shader, int subShader,
                                                             int* passIndex);
    static int GetActiveSubShaderIndex(const Shader& shader);
    static int FindSubShaderWithTag(const Shader& shader, std::int32_t tag, std::int32_t value);
    static ShaderPropertySheet* CreateDefaultPropertySheet(const Shader& shader,
                                                           MemLabelIdentifier label);
    Shader* GetDependency(const char* dependencyName);
    // Baked: only among the list; otherwise by name, recorded in the list once.
    static Shader* FindDependencyShader(const char* name, std::vector<PPtr<Shader>>& dependencies,
                                        bool baked);

    // Finds built-in resources by (class, name); set by the player at start-up.
    using BuiltinShaderFinder = Shader* (*)(const char* name);
    static void SetBuiltinShaderFinder(BuiltinShaderFinder finder);
    static Shader* GetErrorShader();
    static void LoadErrorShaderAtStart();
    // Builds, for the device now present, the shaders read before it (with the game managers).
    static void BuildShadersReadBeforeDevice();
    static ParsedShader* GetSharedErrorForm();
    static void ShutdownErrorForm();

    // Called when a pass finds at draw time that its programs cannot run.
    static void ScheduleErrorFallback(const Shader* shader);
    static void ScheduleSubShaderRecheck(const Shader* shader);
    static void ProcessPendingFallbacks();
    static void ClearPendingFallbacks();
    static int GetGlobalMaximumLOD();
    static void SetGlobalMaximumLOD(int lod);

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // Null once the runtime form has been built from it.
    SerializedShader* GetParsedForm() { return m_ParsedForm.get(); }
    const dynamic_array<std::uint8_t>& GetProgramBlob() const { return m_ProgramBlob; }
    const std::vector<PPtr<Shader>>& GetDependencies() const { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    bool NeedsBuild() const { return m_NeedsBuild; }

protected:
    ~Shader() override;

private:
    void BuildRuntimeForm();
    void FindShadowCasterPass();
    void DestroyRuntimeForm();

    template <class TransferFunction>
    void TransferBody(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferProgramBlob(TransferFunction& transfer);
    struct StoredProgramParts;
    // Decodes the part of the device's platform into the program blob.
    void DecodeProgramPart(const StoredProgramParts& parts);

    basic_string m_ShaderName;
    dynamic_array<std::uint8_t> m_ProgramBlob;
    std::vector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_NeedsBuild = false;
    std::unique_ptr<SerializedShader> m_ParsedForm;
    // A shader read before the device existed (with the game managers) keeps every platform's
    // compressed programs until it is built for the device.
    std::unique_ptr<StoredProgramParts> m_PartsBeforeDevice;
    ParsedShader* m_RuntimeForm = nullptr;
    const ShaderPass* m_ShadowCasterPass = nullptr;
    int m_ShadowCasterPassIndex = 0;
};

Shader* GetInternalClearShader();

// Enters the shader classes into the type registry: Shader, ScriptMapper, ComputeShader,
// ShaderVariantCollection and Material, in this order.
void RegisterShaderClasses();
