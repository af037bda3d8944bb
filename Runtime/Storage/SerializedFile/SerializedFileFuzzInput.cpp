#include "Runtime/Storage/SerializedFile/SerializedFileFuzzInput.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/TypeRecord.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

int ReadSerializedFileFuzzInput(const std::uint8_t* data, std::size_t size)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.Resize(size);
    if (size != 0)
        std::memcpy(bytes.data(), data, size);

    auto* file = new SerializedFile(kMemSerialization);
    const int result =
        file->InitializeRead(std::make_unique<MemoryCacheReader>(bytes), ResourceImageGroup(), 0);
    if (result == kSerializedFileLoaded)
    {
        std::vector<std::int64_t> ids;
        file->CollectLoadableObjectIds(ids);
        for (std::int64_t id : ids)
        {
            const TypeRecord* record = file->ObjectTypeRecord(id);
            if (record == nullptr)
                std::abort(); // a listed loadable object that the lookup cannot find
            // Build settings written by an engine too old for this one end the process by
            // design, so arbitrary input must not reach them.
            if (record == &BuildSettings::s_TypeRecord)
                continue;
            Object* object = ProduceObject(*record, 0, kMemBaseObject, kCreateObjectDefault);
            if (object == nullptr)
                continue;
            file->ReadObject(id, 1, false, nullptr, nullptr, *object);
            DeleteObjectAndFree(object);
        }
    }
    file->Release();
    return result;
}
