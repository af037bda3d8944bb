#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Storage/SerializedFile/SerializedFileFormat.h"

#include <cstdint>
#include <vector>

class Object;

// Writes live objects as a serialized file of format version 17, little-endian, with type
// trees: header, metadata (types with their trees, the object table, the external
// references), then each object's bytes as its transfer function writes them, every object
// starting on an 8-byte boundary.
//
// The objects must be bound to locations of one file of the persistent manager (their
// instance ids come from InstanceIdOfFileObject of that file); their local ids are taken from
// there, and references to other files are written through that file's external table, so
// the caller adds the same externals here, in the same order.
class SerializedFileWriter
{
public:
    static constexpr std::uint32_t kObjectAlignment = 8;
    static constexpr std::uint32_t kDataAlignment = 16;

    explicit SerializedFileWriter(std::int32_t persistentFileIndex);

    // After the object's transfer wrote its bytes, a tool may complete them with what the
    // runtime's own write leaves out (a shader's program blob).
    using BytesCompletion = void (*)(Object& object, dynamic_array<std::uint8_t>& bytes,
                                     void* user);

    // False when the object is not bound to this writer's file.
    bool AddObject(Object& object, BytesCompletion complete = nullptr, void* user = nullptr);
    void AddExternalReference(const ExternalReference& reference);
    void SetWritesTypeTrees(bool writesTypeTrees) { m_WritesTypeTrees = writesTypeTrees; }

    // The whole file.
    void Write(dynamic_array<std::uint8_t>& output);
    // False (after logging) when the file cannot be written.
    bool WriteToFile(const char* path);

private:
    struct PendingObject
    {
        std::int64_t localId;
        Object* object;
        BytesCompletion complete;
        void* user;
    };

    std::int32_t m_FileIndex;
    std::vector<PendingObject> m_Objects;
    std::vector<ExternalReference> m_Externals;
    bool m_WritesTypeTrees = true;
};
