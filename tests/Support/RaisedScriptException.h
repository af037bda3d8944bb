#pragma once

#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingObject.h"

#include <string>
#include <utility>

// The class name and message of the script exception that the call raises; empty when none.
template <class Call>
std::pair<std::string, std::string> RaisedBy(Call call)
{
    try
    {
        call();
    }
    catch (const Quenix::Thrown<System::Exception>& thrown)
    {
        return {ScriptingClassName(ScriptingClassOfObject(thrown.Object())),
                Quenix::ToUtf8(thrown.Object()->get_Message())};
    }
    return {};
}
