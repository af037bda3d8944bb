#include "ScriptApi/VeltaEngine/VeltaException.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
namespace
{
constexpr std::int32_t kVeltaExceptionHResult = static_cast<std::int32_t>(0x80004003u);
}

VeltaException::VeltaException()
{
    set_HResult(kVeltaExceptionHResult);
}

VeltaException::VeltaException(const Quenix::String& message) : System::Exception(message)
{
    set_HResult(kVeltaExceptionHResult);
}

VeltaException::VeltaException(const Quenix::String& message, const Quenix::Ref<System::Exception>& innerException)
    : System::Exception(message, innerException)
{
    set_HResult(kVeltaExceptionHResult);
}

Quenix::String VeltaException::DefaultMessage()
{
    using namespace Quenix::Literals;
    return "A Velta Runtime error occurred!"_qs;
}

const Quenix::ClassInfo& VeltaException::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<VeltaException>("VeltaEngine", "VeltaException");
    return info;
}
} // namespace VeltaEngine
