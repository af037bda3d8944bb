#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// The element-type codes of the script metadata that the field rules test.
inline constexpr std::int32_t kScriptTypeBoolean = 0x02;
inline constexpr std::int32_t kScriptTypeChar = 0x03;
inline constexpr std::int32_t kScriptTypeInt8 = 0x04;
inline constexpr std::int32_t kScriptTypeUInt8 = 0x05;
inline constexpr std::int32_t kScriptTypeInt16 = 0x06;
inline constexpr std::int32_t kScriptTypeUInt16 = 0x07;
inline constexpr std::int32_t kScriptTypeInt32 = 0x08;
inline constexpr std::int32_t kScriptTypeUInt32 = 0x09;
inline constexpr std::int32_t kScriptTypeInt64 = 0x0A;
inline constexpr std::int32_t kScriptTypeUInt64 = 0x0B;
inline constexpr std::int32_t kScriptTypeSingle = 0x0C;
inline constexpr std::int32_t kScriptTypeDouble = 0x0D;
inline constexpr std::int32_t kScriptTypeString = 0x0E;
inline constexpr std::int32_t kScriptTypeValueType = 0x11;
inline constexpr std::int32_t kScriptTypeClass = 0x12;
inline constexpr std::int32_t kScriptTypeGenericInstance = 0x15;
inline constexpr std::int32_t kScriptTypeObject = 0x1C;
inline constexpr std::int32_t kScriptTypeSingleDimensionArray = 0x1D;

// The code of a class as the type of a field: primitives by kind, structures and enums
// VALUETYPE, arrays SZARRAY, generic instances GENERICINST, other classes CLASS.
std::int32_t ScriptingClassTypeCode(const ScriptingClass* scriptClass);
bool IsArrayOrListClass(const ScriptingClass* scriptClass);
// T of T[] or of List<T>; null for other classes.
const ScriptingClass* ArrayOrListElementClass(const ScriptingClass* scriptClass);
