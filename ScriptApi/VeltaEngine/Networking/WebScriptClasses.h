#pragma once

namespace Quenix
{
class Image;
}

// Adds the web script classes (the request, its handlers and URL rules, WWW and the upload
// form) to the script API's image.
void RegisterWebScriptClasses(Quenix::Image& image);
