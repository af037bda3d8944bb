#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Quenix/CGProgram.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/QuenixScript.h"
#include "Runtime/Quenix/TextAsset.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

namespace
{
class QuenixClassRegistrationTest : public BehaviourTest
{
};

// The registration routine is generated from the library's class list: each class arrives
// under its name and id, below its base, with its factory and flags.
TEST_F(QuenixClassRegistrationTest, TheListedClassesAreRegisteredAsListed)
{
    struct Expected
    {
        const TypeRecord* record;
        const char* name;
        std::int32_t id;
        const TypeRecord* base;
        bool sealed;
    };
    const Expected cases[] = {
        {&TextAsset::s_TypeRecord, "TextAsset", 49, &NamedObject::s_TypeRecord, false},
        {&QuenixBehaviour::s_TypeRecord, "QuenixBehaviour", 114, &Behaviour::s_TypeRecord, true},
        {&QuenixScript::s_TypeRecord, "QuenixScript", 115, &TextAsset::s_TypeRecord, false},
        {&CGProgram::s_TypeRecord, "CGProgram", 109, &TextAsset::s_TypeRecord, false},
    };
    for (const Expected& expected : cases)
    {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(FindTypeByPersistentId(expected.id), expected.record);
        EXPECT_EQ(FindTypeByName(expected.name), expected.record);
        EXPECT_EQ(expected.record->base, expected.base);
        EXPECT_EQ(expected.record->isSealed, expected.sealed);
        EXPECT_FALSE(expected.record->isAbstract);
        EXPECT_NE(expected.record->factory, nullptr);
    }
}
} // namespace
