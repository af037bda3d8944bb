#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

#include <memory>
#include <vector>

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
    template <class TransferFunction>
    void TransferBody(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferProgramBlob(TransferFunction& transfer);

    basic_string m_ShaderName;
    dynamic_array<std::uint8_t> m_ProgramBlob;
    std::vector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_NeedsBuild = false;
    std::unique_ptr<SerializedShader> m_ParsedForm;
};

void RegisterShaderClasses();
