#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Quenix/CGProgram.h"
#include "Runtime/Quenix/QuenixClassRegistration.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "tests/Runtime/Serialization/SerializationTestHelpers.h"

#include <gtest/gtest.h>

class CGProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterQuenixClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        CleanupObjectModel();
    }
    template <class T>
    T* Make()
    {
        Object* object = ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<T*>(object);
    }
    std::vector<Object*> m_Objects;
};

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
