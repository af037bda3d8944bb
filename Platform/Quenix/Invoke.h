#pragma once

#include "Platform/Quenix/Ref.h"

#include <cstdint>
#include <vector>

namespace Quenix
{
class Object;
struct MethodInfo;

// Calls a script method: the target (null for a static method) and one pointer per argument
// as MethodInvoker describes. A script exception does not leave this call: it is stored in
// `exception` (when given) and the result is null. An unattached thread is refused with a log
// line and gets a null result.
Ref<Object> InvokeMethod(const MethodInfo& method, Object* target, void* const* arguments,
                         Ref<Object>* exception);

// The per-frame form of a call of a method without parameters whose result is not wanted:
// the same checks, frame and exception handling, without the argument and result records.
// Returns the script exception the call raised, null when it returned normally.
Ref<Object> InvokeWithoutArguments(const MethodInfo& method, Object* target);

// The same with boxed arguments: each value parameter takes the value inside its box (which
// must be of the parameter's class), each reference parameter the object itself. A mismatch
// raises ArgumentException into `exception`.
Ref<Object> InvokeMethodBoxed(const MethodInfo& method, Object* target, Object* const* arguments,
                              std::uint32_t argumentCount, Ref<Object>* exception);

// The frames of script calls on this thread, innermost last, for stack-trace texts. The
// invocation pushes one per call; script code may push its own with ScriptFrame.
class ScriptFrame
{
public:
    explicit ScriptFrame(const MethodInfo* method);
    ~ScriptFrame();
    ScriptFrame(const ScriptFrame&) = delete;
    ScriptFrame& operator=(const ScriptFrame&) = delete;

private:
    const MethodInfo* m_Method;
    const ScriptFrame* m_Caller;
    friend std::vector<const MethodInfo*> CapturedScriptFrames();
};

// The methods of this thread's script frames, innermost first.
std::vector<const MethodInfo*> CapturedScriptFrames();
} // namespace Quenix
