#pragma once

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <map>
#include <vector>

class DynamicVBO;
class Shader;
struct DynamicVBOChunkHandle;

// An asset listing, per shader, the variants (a light mode and a keyword set) to have ready
// before their first use.
class ShaderVariantCollection : public NamedObject
{
public:
    static constexpr std::int32_t kPersistentTypeId = 200;
    static TypeRecord s_TypeRecord;

    struct VariantInfo
    {
        ShaderKeywordSet keywords;
        std::int32_t passType = 0;

        static const char* TypeName() { return "VariantInfo"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    struct ShaderInfo
    {
        std::vector<VariantInfo> variants;

        static const char* TypeName() { return "ShaderInfo"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    using ShaderMap = std::map<PPtr<Shader>, ShaderInfo, InstanceIdOrder>;

    ShaderVariantCollection(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Produce(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t) override {}

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // Draws an invisible triangle with every listed variant, so that the driver compiles their
    // programs now rather than on first use. Only the first call does anything.
    void WarmUp();

    ShaderMap& GetShaders() { return m_Shaders; }
    bool IsWarmedUp() const { return m_IsWarmedUp != 0; }

protected:
    ~ShaderVariantCollection() override = default;

private:
    template <class TransferFunction>
    void TransferShaders(TransferFunction& transfer);
    void WarmUpVariants(DynamicVBO& vbo, const DynamicVBOChunkHandle& chunk);

    ShaderMap m_Shaders;
    std::uint8_t m_IsWarmedUp = 0;
};

// The names of the set's keywords in ascending keyword index, separated by single spaces.
void KeywordSetToIndexOrderText(const ShaderKeywordSet& set, basic_string& out);
