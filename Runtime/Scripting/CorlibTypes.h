#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// Classes and methods of the core library that native code uses, filled at each activation
// of the scripting manager.
struct CorlibTypes
{
    const ScriptingImage* engineImage = nullptr; // the image holding VeltaEngine.Object
    const ScriptingClass* systemEnum = nullptr;
    const ScriptingClass* iEnumerator = nullptr;
    const ScriptingClass* systemObject = nullptr;
    const ScriptingClass* valueType = nullptr;
    const ScriptingClass* attribute = nullptr;
    const ScriptingClass* intPtr = nullptr;
    const ScriptingClass* uInt16 = nullptr;
    const ScriptingClass* uInt32 = nullptr;
    const ScriptingClass* uInt64 = nullptr;
    const ScriptingClass* int16 = nullptr;
    const ScriptingClass* int32 = nullptr;
    const ScriptingClass* int64 = nullptr;
    const ScriptingClass* boolean = nullptr;
    const ScriptingClass* multicastDelegate = nullptr;
    const ScriptingClass* attributeUsageAttribute = nullptr;
    const ScriptingClass* hashtable = nullptr;
    const ScriptingClass* arrayList = nullptr;
    const ScriptingClass* dateTime = nullptr;
    const ScriptingClass* iDictionary = nullptr;
    const ScriptingClass* iList = nullptr;
    const ScriptingClass* sByte = nullptr;
    const ScriptingClass* byte = nullptr;
    const ScriptingClass* character = nullptr;
    const ScriptingClass* string = nullptr;
    const ScriptingClass* single = nullptr;
    const ScriptingClass* singleArray = nullptr;
    const ScriptingClass* doubleClass = nullptr;
    const ScriptingMethod* iEnumeratorMoveNext = nullptr;
    const ScriptingMethod* iEnumeratorGetCurrent = nullptr;
    const ScriptingMethod* iDisposableDispose = nullptr;
};
