#pragma once

namespace Quenix
{
class Image;
}

// Adds the input, touch, keyboard, clipboard, time, notification and tracked-reference script
// classes to the script API's image.
void RegisterInputScriptClasses(Quenix::Image& image);
