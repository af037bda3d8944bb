#pragma once

namespace Quenix
{
class Image;

// Adds the class library's classes to the core-library image.
void RegisterCorlibClasses(Image& corlib);
// The collection, text and reflection classes of the library (each file adds its own).
void RegisterCorlibLibraryClasses(Image& corlib);
} // namespace Quenix
