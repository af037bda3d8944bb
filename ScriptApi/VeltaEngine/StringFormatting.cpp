#include "ScriptApi/VeltaEngine/StringFormatting.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/FormatArg.h"

#include <vector>

namespace VeltaEngine
{
Quenix::String StringFormatting::Format(const Quenix::String& format,
                                        const Quenix::Array<Quenix::Ref<Quenix::Object>>& arguments)
{
    std::vector<Quenix::FormatArg> list;
    const std::int32_t count = arguments.IsNull() ? 0 : arguments.Length();
    list.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        list.emplace_back(arguments[i]);
    return Quenix::String::FormatList(format, list.data(), count);
}
} // namespace VeltaEngine
