#pragma once

#include <cstdint>
#include <string>

// How the writer's messages name one object of a source: "object pathID 4 (Transform)".
inline std::string SourceObjectName(std::int64_t pathId, const char* className)
{
    return "object pathID " + std::to_string(pathId) + " (" + className + ")";
}
