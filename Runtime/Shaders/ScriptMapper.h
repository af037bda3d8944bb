#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

#include <map>

class Shader;

struct InstanceIdOrder
{
    bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const
    {
        return a.GetInstanceID() < b.GetInstanceID();
    }
};

// The stored shader-to-name map and the name index rebuilt from it after every read.
struct NameToObjectMap
{
    std::map<PPtr<Shader>, basic_string, InstanceIdOrder> m_ObjectToName;
    std::multimap<basic_string, PPtr<Shader>> m_NameIndex;

    void RebuildNameIndex();

    static const char* TypeName() { return "NameToObjectMap"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The global manager that finds shaders by name, also under the names of retired shaders.
class ScriptMapper : public GlobalGameManager
{
public:
    static constexpr std::int32_t kPersistentTypeId = 94;
    // The option bit that leaves the map out unless the shaders are preloaded.
    static constexpr std::uint32_t kTransferSkipsUnpreloadedShaders = 0x02000000u;
    static TypeRecord s_TypeRecord;

    ScriptMapper(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Produce(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    Shader* FindShader(const char* name) const;
    // The last registered shader of the name, a hidden internal copy never displacing a
    // visible one; null when none resolves.
    static Shader* FindShaderByName(const std::multimap<basic_string, PPtr<Shader>>& index,
                                    const char* name);
    // The current name of a retired shader name, or null.
    static const char* LegacyShaderName(const char* name);

    NameToObjectMap& GetShaders() { return m_Shaders; }
    bool GetPreloadShaders() const { return m_PreloadShaders; }
    void SetPreloadShaders(bool preload) { m_PreloadShaders = preload; }

protected:
    ~ScriptMapper() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    bool m_PreloadShaders = false;
    NameToObjectMap m_Shaders;
};

// The manager in its slot, or null before it is loaded.
ScriptMapper* GetScriptMapper();
