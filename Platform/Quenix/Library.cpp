#include "Platform/Quenix/Corlib.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/SystemType.h"

namespace Quenix
{
void RegisterCorlibLibraryClasses(Image& corlib)
{
    corlib.AddClass(System::Type::StaticClass());
}
} // namespace Quenix
