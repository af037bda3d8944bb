#include <dlfcn.h>

#include <cstdlib>

namespace
{
// Before any test makes a device: only Mesa's software driver is used, under the validation
// layers when they are installed, with two rasteriser threads. The build names the files.
const bool g_SoftwareDriverPinned = [] {
#ifdef VELTA_LAVAPIPE_ICD
    setenv("VK_ICD_FILENAMES", VELTA_LAVAPIPE_ICD, 1);
#endif
    setenv("LP_NUM_THREADS", "2", 0);
#ifdef VELTA_METAL_VALIDATION_INSTALLED
    setenv("VELTA_METAL_VALIDATION", "1", 1);
#endif
    // The loader unloads the driver when the last instance goes; keeping it mapped until exit
    // lets the leak checker see what the driver still holds then.
    dlopen("libvulkan_lvp.so", RTLD_NOW | RTLD_NODELETE);
    return true;
}();
} // namespace
