#pragma once

#include <cstdint>

class Object;

// 0 gives null; an id in the instance-id map gives its live object; any other id is loaded
// from its file when it denotes one, else null.
Object* FindObjectByInstanceId(std::int32_t instanceId);

// The last step of creating an object at run time (a new ScriptableObject instance, once it
// has its instance id and its script): its defaults, the reset that follows an add, and its
// activation in the mode of objects created at run time.
void ResetAndActivateNewObject(Object& object);
