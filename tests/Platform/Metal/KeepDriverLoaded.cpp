#include <dlfcn.h>

namespace
{
// The Vulkan loader unloads the driver when the last instance goes; keeping the software
// driver mapped until exit lets the leak checker name what the driver keeps at exit.
const bool g_DriverKept = [] {
    dlopen("libvulkan_lvp.so", RTLD_NOW | RTLD_NODELETE);
    return true;
}();
} // namespace
