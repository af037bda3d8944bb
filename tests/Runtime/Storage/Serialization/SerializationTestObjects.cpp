#include "tests/Runtime/Storage/Serialization/SerializationTestObjects.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

TypeRecord SerializedTestObject::s_TypeRecord;
TypeRecord OtherSerializedTestObject::s_TypeRecord;

Object* SerializedObjectTest::ProduceBaseObject(const TypeRecord& record)
{
    return ProduceObject(record, 0, kMemBaseObject, kCreateObjectDefault);
}
