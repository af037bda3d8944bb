#pragma once

class Object;

// Makes the destination a copy of the source's serialized state: the source is written to a
// temporary buffer and the destination read from it (object references keep their instance
// ids), then the destination is checked and activated as after a serialized copy. Objects of
// different classes, or script-backed objects whose layouts differ, are refused with "Source and
// Destination Types do not match" and nothing changes.
void CopySerialized(Object& source, Object& destination);
