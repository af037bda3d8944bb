#include "Platform/Quenix/Corlib.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/Dictionary.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/StringComparer.h"
#include "Platform/Quenix/SystemType.h"

namespace Quenix
{
void RegisterCorlibLibraryClasses(Image& corlib)
{
    corlib.AddClass(System::Type::StaticClass());
    corlib.AddClass(detail::ListDefinitionClass());
    corlib.AddClass(detail::DictionaryDefinitionClass());
    corlib.AddClass(System::StringComparer::StaticClass());
}
} // namespace Quenix
