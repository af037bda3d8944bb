#pragma once

struct ScriptFieldHandlerPair;

// The handlers of RectOffset fields for each transfer kind. A script RectOffset wraps an engine
// record of four ints; the handlers transfer a copy of it. A read that finds the field stores
// the copy into the field's object, giving a null field a new RectOffset first; arrays of
// RectOffset transfer an engine array of the records.
// For StreamReadTransfer and StreamReadSwapTransfer.
template <class Transfer>
ScriptFieldHandlerPair RectOffsetStreamReadHandlers();
ScriptFieldHandlerPair RectOffsetStreamWriteHandlers();
ScriptFieldHandlerPair RectOffsetSafeReadHandlers();
ScriptFieldHandlerPair RectOffsetJsonReadHandlers();
ScriptFieldHandlerPair RectOffsetJsonWriteHandlers();
