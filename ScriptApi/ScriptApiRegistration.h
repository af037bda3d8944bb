#pragma once

// Registers the script API's classes in the image "VeltaEngine.dll", so that the scripting
// manager finds them when it opens the assembly. Call once before the runtime is used; a
// second call adds nothing.
void RegisterScriptApiClasses();
