#pragma once

#include "Runtime/Quenix/TextAsset.h"

// A shader program source kept as a text asset. Its two run-time texts are never stored; the
// stored form is exactly a text asset's.
class CGProgram : public TextAsset
{
public:
    static constexpr std::int32_t kPersistentTypeId = 109;
    static TypeRecord s_TypeRecord;

    CGProgram(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    const basic_string& GetExtraText() const override { return m_ExtraTextB; }

protected:
    ~CGProgram() override = default;

private:
    basic_string m_ExtraTextA;
    basic_string m_ExtraTextB;
};
