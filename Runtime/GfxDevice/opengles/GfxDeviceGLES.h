#pragma once

class GfxDevice;

// Creates and initialises the OpenGL ES device; null when its context cannot be initialised.
GfxDevice* CreateGfxDeviceGLES();
