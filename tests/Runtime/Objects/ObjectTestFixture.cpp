#include "tests/Runtime/Objects/ObjectTestFixture.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

MemLabelIdentifier ObjectModelTest::BaseObjectLabel()
{
    return kMemBaseObject;
}
