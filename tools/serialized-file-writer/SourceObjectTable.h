#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

struct TypeRecord;

// What the object references of one source may point at: the classes of the file's own
// objects by path id, and the number of external files it names.
struct SourceObjectTable
{
    std::unordered_map<std::int64_t, const TypeRecord*> classes;
    std::size_t externalCount = 0;
};
