#pragma once

class GfxDevice;

// Creates the Metal device; null when the system offers no Metal device.
GfxDevice* CreateGfxDeviceMetal();
