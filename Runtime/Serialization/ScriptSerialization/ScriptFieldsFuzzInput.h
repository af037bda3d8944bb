#pragma once

#include <cstddef>
#include <cstdint>

// The entry that the script-field fuzz target and its corpus replay share. The bytes are read
// as the stored fields of a script object whose class holds every kind of field the runtime
// can express on its own (numbers of each width, booleans, an enum, strings, a structure with
// a nested structure, a nested class, arrays and lists of values, strings and nested objects),
// once in native byte order and once byte-swapped; the object read natively is then written,
// read back and written again, and the two writes must be equal. The bytes are also read
// through the subject's current type tree (which must give the stream read's object when the
// stream read was whole), and as JSON text of the subject, whose rewrite must be stable.
//
// Needs the script runtime with a script manager that opened "Game.dll" and the handler tables
// (what the player's start-up does); RegisterScriptFieldsFuzzClasses must have run before the
// manager activated.
enum ScriptFieldsFuzzResult
{
    kScriptFieldsReadWhole = 0, // the native read ended exactly at the end of the bytes
    kScriptFieldsReadShort = 1, // it stopped at damaged data or left bytes unread
    kScriptFieldsRewriteDiffers = 2, // a fault: writing what was read is not stable
};

void RegisterScriptFieldsFuzzClasses();
int ReadScriptFieldsFuzzInput(const std::uint8_t* data, std::size_t size);
