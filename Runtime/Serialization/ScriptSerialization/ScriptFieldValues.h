#pragma once

#include "Runtime/Core/CoreFwd.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/ScriptSerialization/SerializationCommand.h"

#include <cstdint>

struct PersistentReference;

// Conversions between engine values and the managed values held in script fields, shared by
// every transfer kind.

Quenix::Ref<Quenix::Object> ManagedStringFromUtf8(const basic_string& text);
// The UTF-8 text of the managed string in the slot; empty for null.
basic_string Utf8FromManagedString(const Quenix::Ref<Quenix::Object>& slot);

// Makes the holder an array of exactly `count` elements of the class, keeping it when it has
// that length already; false when no array could be made.
bool FitManagedArrayHolder(ManagedArrayHolder& holder, const ScriptingClass* elementClass, std::int32_t count);
// The reference slot of element `index` of an array of references.
Quenix::Ref<Quenix::Object>& ManagedArrayElementSlot(ManagedArrayHolder& holder, std::int32_t index);

// The wrapper of the object the stored reference names, when the field's class can hold it.
Quenix::Ref<Quenix::Object> ResolveManagedReference(const PersistentReference& stored, TransferFlags flags,
                                                    const ScriptingClass* fieldClass);
