#pragma once

#include <cstdint>

class Object;
struct TypeRecord;

// Logs that reading an object consumed readBytes where its file stored expectedBytes; the
// file's path, when given, follows the message.
void ReportSerializationMismatch(const TypeRecord* typeRecord, std::uint32_t expectedBytes,
                                 std::uint64_t readBytes, const Object& object,
                                 const char* filePath = nullptr);
