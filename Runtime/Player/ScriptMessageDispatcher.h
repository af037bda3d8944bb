#pragma once

#include <cstdint>

class GameObject;
#include "Runtime/Scripting/ScriptingTypes.h"

// How queued script messages reach script code: finding the receiving game object, making
// script values of the message argument and calling a method by name on the object's script
// components. The scripting bridge installs its implementation when it starts; without one no
// receiver can be found.
class ScriptMessageDispatcher
{
public:
    virtual ~ScriptMessageDispatcher() = default;

    // The game object at the path (a leading "/" anchors at a root), or null.
    virtual GameObject* FindGameObject(const char* path) = 0;
    // Calls the method on the game object's script components with the one argument (null
    // allowed); false when none of them has a method of that name.
    virtual bool SendToScripts(GameObject& gameObject, const char* methodName,
                               ScriptingObject* argument) = 0;

    virtual ScriptingObject* BoxInt32(std::int32_t value) = 0;
    virtual ScriptingObject* BoxFloat(float value) = 0;
    // A script string of exactly `length` characters.
    virtual ScriptingObject* NewString(const char* chars, std::uint32_t length) = 0;
    virtual ScriptingObject* NewObjectArray(std::int32_t count) = 0;
    virtual void SetArrayElement(ScriptingObject& array, std::int32_t index,
                                 ScriptingObject* element) = 0;
};

ScriptMessageDispatcher* GetScriptMessageDispatcher();
void SetScriptMessageDispatcher(ScriptMessageDispatcher* dispatcher);
