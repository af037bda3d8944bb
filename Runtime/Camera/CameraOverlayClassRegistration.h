#pragma once

// Registers the classes drawn over a camera's scene (the GUI layer and its elements, glows and
// lens flares) with the type registry (generated from the library's list).
void RegisterCameraOverlayClasses();
