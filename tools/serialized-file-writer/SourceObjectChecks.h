#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Object;

// One object of a source, filled from its fields.
struct FilledSourceObject
{
    Object* object;
    std::int64_t pathId;
};

// The checks that need the filled objects rather than one value at a time: that the
// transforms' parents form no cycle and that every listed child names its lister as father,
// and that a time manager's fixed time step is positive. False with error naming the object
// and the field ("object pathID 4 (Transform), field "m_Father": ...").
bool CheckFilledSourceObjects(const std::vector<FilledSourceObject>& objects, std::string& error);

// Before an object's fields are read into it: build settings older than the engine accepts
// (or without an engine version) would end the process while being read, so they are refused
// here with their field named.
bool CheckFieldsBeforeReading(const Object& object, std::int64_t pathId, const char* version,
                              std::string& error);
