#include "Platform/Quenix/StaticFields.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/Object.h"

namespace Quenix
{
namespace
{
void ReleaseClassStatics(const ClassInfo& info, int depth)
{
    if (depth > 32)
        return;
    for (std::uint32_t i = 0; i < info.fieldCount; ++i)
    {
        const FieldInfo& field = info.fields[i];
        if (field.IsStatic() && (field.flags & kFieldReference) != 0 && field.staticAddress != nullptr)
            *static_cast<Ref<Object>*>(field.staticAddress) = nullptr;
    }
    for (std::uint32_t i = 0; i < info.nestedCount; ++i)
        if (const ClassInfo* nested = info.nestedClasses[i]())
            ReleaseClassStatics(*nested, depth + 1);
}
} // namespace

void ReleaseStaticFields()
{
    for (Image* image : AllImages())
        for (const ClassInfo* info : image->Classes())
            ReleaseClassStatics(*info, 0);
}
} // namespace Quenix
