#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

namespace
{
TEST(MemLabelIdentifierTest, LabelsAreNamedAsReportsPrintThem)
{
    const struct
    {
        MemLabelIdentifier label;
        const char* name;
    } cases[] = {
        {kMemTempLabels, "TempLabels"},
        {kMemTempAlloc, "TempAlloc"},
        {kMemTempOverflow, "TempOverflow"},
        {kMemDefault, "Default"},
        {kMemNewDelete, "NewDelete"},
        {kMemBaseObject, "BaseObject"},
        {kMemDynamicArray, "DynamicArray"},
        {kMemYaml, "Yaml"},
        {111, ""},
        {kMemCADImporter, "CADImporter"},
        {115, ""},
        {kMemPSP2GXMBuffers, "PSP2GXMBuffers"},
        {kMemAssetReference, "AssetReference"},
        {kMemFirstCustomLabel, "Custom"},
        {kMemFirstCustomLabel + kMemCustomLabelCount, "Custom"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GetMemLabelName(c.label), c.name) << c.label;
    EXPECT_EQ(kMemAssetReference, 131);
}
} // namespace
