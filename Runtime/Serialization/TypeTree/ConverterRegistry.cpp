#include "Runtime/Serialization/TypeTree/ConverterRegistry.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Core/Utilities/StaticObjectHolder.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/TypeTree/CStringLess.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <cstring>
#include <map>

namespace
{
struct ConverterTable
{
    std::map<std::pair<const char*, const char*>, ConversionFunction, CStringPairLess> functions;
};

StaticObjectHolder<ConverterTable>& ConverterHolder()
{
    static StaticObjectHolder<ConverterTable> holder(kMemSerialization, 16, "Serialization",
                                                     "ConverterRegistry",
                                                     kStaticObjectCreateAtRuntimeInit);
    return holder;
}

[[maybe_unused]] const bool s_HolderRegistered = (ConverterHolder(), true);

template <class Stored, class Requested>
int ConvertStoredValue(void* destination, TypeTreeSafeReadTransfer& transfer)
{
    const Stored stored = transfer.ReadStoredValue<Stored>();
    Requested converted;
    if constexpr (std::is_same_v<Requested, bool>)
        converted = stored != 0;
    else
        converted = static_cast<Requested>(stored);
    std::memcpy(destination, &converted, sizeof(converted));
    return 1;
}

// A stored bool is one byte; any non-zero byte is true.
template <class Requested>
int ConvertStoredBool(void* destination, TypeTreeSafeReadTransfer& transfer)
{
    const Requested converted =
        static_cast<Requested>(transfer.ReadStoredValue<std::uint8_t>() != 0);
    std::memcpy(destination, &converted, sizeof(converted));
    return 1;
}

template <class Stored>
void RegisterFromStored(const char* storedName)
{
    RegisterConverter(storedName, "UInt64", &ConvertStoredValue<Stored, std::uint64_t>);
    RegisterConverter(storedName, "SInt64", &ConvertStoredValue<Stored, std::int64_t>);
    RegisterConverter(storedName, "int", &ConvertStoredValue<Stored, std::int32_t>);
    RegisterConverter(storedName, "unsigned int", &ConvertStoredValue<Stored, std::uint32_t>);
    RegisterConverter(storedName, "UInt16", &ConvertStoredValue<Stored, std::uint16_t>);
    RegisterConverter(storedName, "SInt16", &ConvertStoredValue<Stored, std::int16_t>);
    RegisterConverter(storedName, "UInt8", &ConvertStoredValue<Stored, std::uint8_t>);
    RegisterConverter(storedName, "SInt8", &ConvertStoredValue<Stored, std::int8_t>);
    RegisterConverter(storedName, "bool", &ConvertStoredValue<Stored, bool>);
}

void RegisterFromStoredBool()
{
    RegisterConverter("bool", "UInt64", &ConvertStoredBool<std::uint64_t>);
    RegisterConverter("bool", "SInt64", &ConvertStoredBool<std::int64_t>);
    RegisterConverter("bool", "int", &ConvertStoredBool<std::int32_t>);
    RegisterConverter("bool", "unsigned int", &ConvertStoredBool<std::uint32_t>);
    RegisterConverter("bool", "UInt16", &ConvertStoredBool<std::uint16_t>);
    RegisterConverter("bool", "SInt16", &ConvertStoredBool<std::int16_t>);
    RegisterConverter("bool", "UInt8", &ConvertStoredBool<std::uint8_t>);
    RegisterConverter("bool", "SInt8", &ConvertStoredBool<std::int8_t>);
    RegisterConverter("bool", "bool", &ConvertStoredBool<bool>);
}
// A stored persistent type id becomes the type record; -1 (and an unknown id) gives null.
template <class Stored>
int ConvertStoredTypeId(void* destination, TypeTreeSafeReadTransfer& transfer)
{
    // All bits set is "no class" at every width (0xFFFF for a stored UInt16).
    const Stored stored = transfer.ReadStoredValue<Stored>();
    const TypeRecord* type = stored == static_cast<Stored>(-1)
                                 ? nullptr
                                 : FindTypeByPersistentId(static_cast<std::int32_t>(stored));
    std::memcpy(destination, &type, sizeof(type));
    return 1;
}

void RegisterBuiltinConvertersAtStartup(void*)
{
    RegisterBuiltinConverters();
}

// Every serialized file needs the conversions, so they are in place once the runtime starts.
StaticInitCleanupRegistrar s_BuiltinConverters(&RegisterBuiltinConvertersAtStartup, nullptr);
} // namespace

void RegisterConverter(const char* storedType, const char* requestedType,
                       ConversionFunction function)
{
    if (ConverterTable* table = ConverterHolder().EnsureCreated())
        table->functions[{storedType, requestedType}] = function;
}

ConversionFunction FindConverter(const char* storedType, const char* requestedType)
{
    const ConverterTable* table = ConverterHolder().Get();
    if (table == nullptr || storedType == nullptr || requestedType == nullptr)
        return nullptr;
    const auto found = table->functions.find({storedType, requestedType});
    return found != table->functions.end() ? found->second : nullptr;
}

void RegisterBuiltinConverters()
{
    RegisterFromStored<std::uint64_t>("UInt64");
    RegisterFromStored<std::int64_t>("SInt64");
    RegisterFromStored<std::int32_t>("int");
    RegisterFromStored<std::uint32_t>("unsigned int");
    RegisterFromStored<std::uint16_t>("UInt16");
    RegisterFromStored<std::int16_t>("SInt16");
    RegisterFromStored<std::uint8_t>("UInt8");
    RegisterFromStored<std::int8_t>("SInt8");
    RegisterFromStoredBool();
    RegisterConverter("float", "double", &ConvertStoredValue<float, double>);
    RegisterConverter("double", "float", &ConvertStoredValue<double, float>);
    RegisterConverter("int", "float", &ConvertStoredValue<std::int32_t, float>);
    RegisterConverter("SInt16", "Type*", &ConvertStoredTypeId<std::int16_t>);
    RegisterConverter("UInt16", "Type*", &ConvertStoredTypeId<std::uint16_t>);
    RegisterConverter("int", "Type*", &ConvertStoredTypeId<std::int32_t>);
    RegisterConverter("unsigned int", "Type*", &ConvertStoredTypeId<std::uint32_t>);
}
