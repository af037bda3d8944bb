#include "Platform/Quenix/Dictionary.h"

#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

namespace Quenix::detail
{
namespace
{
const ClassInfo* DictionaryDefinitionGetter();
}

const ClassInfo& DictionaryDefinitionClass()
{
    static const ClassInfo info = [] {
        ClassInfo definition;
        definition.classNamespace = "System.Collections.Generic";
        definition.name = "Dictionary`2";
        definition.parent = &Corlib::ObjectClass();
        definition.flags = kClassGenericDefinition | kClassPublic;
        definition.instanceSize = 80;
        return definition;
    }();
    return info;
}

namespace
{
const ClassInfo* DictionaryDefinitionGetter()
{
    return &DictionaryDefinitionClass();
}
} // namespace

ClassInfo MakeDictionaryClass(const ClassGetter* arguments, const FieldInfo* fields, std::uint32_t fieldCount,
                              Ref<Object> (*create)())
{
    ClassInfo info;
    info.classNamespace = "System.Collections.Generic";
    info.name = "Dictionary`2";
    info.parent = &Corlib::ObjectClass();
    info.fields = fields;
    info.fieldCount = fieldCount;
    info.flags = kClassGenericInstance | kClassPublic;
    info.instanceSize = 80;
    info.genericDefinition = &DictionaryDefinitionGetter;
    info.genericArguments = arguments;
    info.genericArgumentCount = 2;
    info.create = create;
    info.image = &CorlibImage();
    return info;
}

std::int32_t DictionaryPrime(std::int32_t minimum)
{
    static const std::int32_t primes[] = {3,     7,     11,    17,     23,     29,     37,     47,      59,     71,
                                          89,    107,   131,   163,    197,    239,    293,    353,     431,    521,
                                          631,   761,   919,   1103,   1327,   1597,   1931,   2333,    2801,   3371,
                                          4049,  4861,  5839,  7013,   8419,   10103,  12143,  14591,   17519,  21023,
                                          25229, 30293, 36353, 43627,  52361,  62851,  75431,  90523,   108631, 130363,
                                          156437, 187751, 225307, 270371, 324449, 389357, 467237, 560689, 672827, 807403,
                                          968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287,
                                          4999559, 5999471, 7199369};
    for (std::int32_t prime : primes)
        if (prime >= minimum)
            return prime;
    for (std::int32_t candidate = minimum | 1; candidate < 0x7FFFFFFF; candidate += 2)
    {
        bool isPrime = true;
        for (std::int32_t divisor = 3; divisor * divisor <= candidate && isPrime; divisor += 2)
            isPrime = candidate % divisor != 0;
        if (isPrime)
            return candidate;
    }
    return minimum;
}

void ThrowDuplicateKey()
{
    Throw<System::ArgumentException>(String::FromUtf8("An element with the same key already exists in the dictionary."));
}

void ThrowKeyNotFound()
{
    Throw<System::KeyNotFoundException>();
}

void ThrowNullKey()
{
    Throw<System::ArgumentNullException>(String::FromUtf8("key"));
}
} // namespace Quenix::detail
