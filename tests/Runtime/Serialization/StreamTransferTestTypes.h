#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/TransferMetaFlags.h"

#include <cstdint>
#include <map>
#include <vector>

// A reference to another object by instance id, the way object references transfer.
struct TestReference
{
    std::int32_t m_InstanceID = 0;

    static const char* TypeName() { return "PPtr<Object>"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsReferenceRemap())
            transfer.TransferInstanceId(m_InstanceID);
        else
            transfer.Transfer(m_InstanceID, "m_FileID");
    }
};

// One field of each stored form: bytes with alignment, words, a text, arrays, a map, nested
// structures and references.
struct TestRecord
{
    std::uint8_t m_Flag = 0;
    bool m_Enabled = false;
    std::int32_t m_Number = 0;
    basic_string m_Name;
    dynamic_array<float> m_Values;
    std::uint16_t m_Small = 0;
    std::int64_t m_Big = 0;
    double m_Ratio = 0;
    std::map<std::int32_t, basic_string> m_Labels;
    std::vector<TestReference> m_Targets;
    TestReference m_Owner;

    static const char* TypeName() { return "TestRecord"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Flag, "m_Flag");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(m_Number, "m_Number");
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Small, "m_Small");
        transfer.Align();
        transfer.Transfer(m_Big, "m_Big");
        transfer.Transfer(m_Ratio, "m_Ratio");
        transfer.Transfer(m_Labels, "m_Labels");
        transfer.Transfer(m_Targets, "m_Targets");
        transfer.Transfer(m_Owner, "m_Owner", kMetaStrongReference);
    }
};

inline TestRecord MakeSampleRecord()
{
    TestRecord record;
    record.m_Flag = 0x07;
    record.m_Enabled = true;
    record.m_Number = 0x01020304;
    record.m_Name = "abc";
    record.m_Values.PushBack(1.0f);
    record.m_Values.PushBack(-2.0f);
    record.m_Small = 0x0506;
    record.m_Big = 0x1122334455667788;
    record.m_Ratio = 0.5;
    record.m_Labels[2] = "x";
    record.m_Labels[1] = "";
    record.m_Targets.push_back(TestReference{10});
    record.m_Owner.m_InstanceID = -4;
    return record;
}

struct TextField
{
    basic_string text;
    static const char* TypeName() { return "TextField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(text, "text");
    }
};

struct FloatArrayField
{
    dynamic_array<float> values;
    static const char* TypeName() { return "FloatArrayField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(values, "values");
    }
};
