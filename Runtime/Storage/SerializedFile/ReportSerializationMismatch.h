#pragma once

#include <cstdint>

class Object;
struct TypeRecord;

// Logs that reading an object consumed readBytes where its file stored expectedBytes.
void ReportSerializationMismatch(const TypeRecord* typeRecord, std::uint32_t expectedBytes,
                                 std::uint64_t readBytes, const Object& object);
