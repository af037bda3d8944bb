#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"

#include <cstdint>
#include <vector>

namespace Quenix
{
struct MethodInfo;
}

namespace System::Reflection
{
// System.Reflection.ParameterInfo: one parameter's type.
class ParameterInfo final : public Quenix::Object
{
    QUENIX_CLASS(ParameterInfo, Quenix::Object);

public:
    explicit ParameterInfo(const Quenix::ClassInfo* type) : m_Type(type) {}
    Quenix::Ref<System::Type> get_ParameterType();

private:
    ParameterInfo() = default;
    const Quenix::ClassInfo* m_Type = nullptr;
};

// System.Reflection.MethodBase over a method record.
class MethodBase final : public Quenix::Object
{
    QUENIX_CLASS(MethodBase, Quenix::Object);

public:
    explicit MethodBase(const Quenix::MethodInfo* method) : m_Method(method) {}
    const Quenix::MethodInfo* Method() const { return m_Method; }
    Quenix::String get_Name();
    Quenix::Ref<System::Type> get_DeclaringType();
    Quenix::Array<Quenix::Ref<ParameterInfo>> GetParameters();

private:
    MethodBase() = default;
    const Quenix::MethodInfo* m_Method = nullptr;
};
} // namespace System::Reflection

namespace System::Diagnostics
{
// System.Diagnostics.StackFrame: one script call. There is no file information: the file name is
// null and the line 0.
class StackFrame final : public Quenix::Object
{
    QUENIX_CLASS(StackFrame, Quenix::Object);

public:
    explicit StackFrame(const Quenix::MethodInfo* method) : m_Method(method) {}
    Quenix::Ref<System::Reflection::MethodBase> GetMethod();
    Quenix::String GetFileName() { return nullptr; }
    std::int32_t GetFileLineNumber() { return 0; }

private:
    StackFrame() = default;
    const Quenix::MethodInfo* m_Method = nullptr;
};

// System.Diagnostics.StackTrace: the script calls of the calling thread, innermost first, less
// the given number of frames.
class StackTrace final : public Quenix::Object
{
    QUENIX_CLASS(StackTrace, Quenix::Object);

public:
    StackTrace(std::int32_t skipFrames, bool needFileInfo);
    std::int32_t get_FrameCount() const { return static_cast<std::int32_t>(m_Frames.size()); }
    // Null for an index outside the frames.
    Quenix::Ref<StackFrame> GetFrame(std::int32_t index);

private:
    StackTrace() = default;
    std::vector<const Quenix::MethodInfo*> m_Frames;
};
} // namespace System::Diagnostics
