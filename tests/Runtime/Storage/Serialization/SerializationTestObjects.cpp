#include "tests/Runtime/Storage/Serialization/SerializationTestObjects.h"

TypeRecord SerializedTestObject::s_TypeRecord;
TypeRecord OtherSerializedTestObject::s_TypeRecord;
