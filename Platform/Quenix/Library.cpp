#include "Platform/Quenix/Corlib.h"

#include "Platform/Quenix/Image.h"

namespace Quenix
{
void RegisterCorlibLibraryClasses(Image& corlib)
{
    (void)corlib;
}
} // namespace Quenix
