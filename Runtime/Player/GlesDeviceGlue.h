#pragma once

// Connects the OpenGL ES device to the shell's contexts through the GL ES context glue: the
// device's master context is the main display's, its present is the shell's. Called before
// the graphics device is created.
void InstallGlesDeviceGlue();
