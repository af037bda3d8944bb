#pragma once

#include "Platform/Quenix/Ref.h"

#include <cstdint>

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
};
} // namespace Quenix
