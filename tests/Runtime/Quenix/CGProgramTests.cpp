#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Quenix/CGProgram.h"
#include "tests/Runtime/Quenix/QuenixAssetFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "tests/Runtime/Serialization/SerializationTestHelpers.h"

#include <gtest/gtest.h>

using CGProgramTest = QuenixAssetFixture;

TEST_F(CGProgramTest, IsATextAssetOfClass109WithAnEmptyExtraText)
{
    const TypeRecord* record = GetTypeRegistry()->FindTypeByPersistentId(109);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->className, "CGProgram");
    CGProgram* program = Make<CGProgram>();
    EXPECT_TRUE(program->GetExtraText().empty());
}

TEST_F(CGProgramTest, StoresExactlyTheFieldsOfATextAsset)
{
    CGProgram* program = Make<CGProgram>();
    TextAsset* text = Make<TextAsset>();
    for (TextAsset* asset : {static_cast<TextAsset*>(program), text})
    {
        asset->SetName("Program");
        asset->SetText("#ifdef VERTEX\nvoid main() {}\n#endif\n");
    }
    EXPECT_EQ(ToByteVector(WriteObjectBytes(*program)), ToByteVector(WriteObjectBytes(*text)));
}
