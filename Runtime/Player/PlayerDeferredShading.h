#pragma once

// Gives the deferred path its light material from the graphics settings' deferred shader; when
// the settings name none, they take the built-in deferred shading shader. Without either (or
// with a shader of no pass, or on a device with fewer than four render targets) the deferred
// path stays uninstalled and cameras render forward.
void InstallPlayerDeferredShading();
// Takes the light material away again (before objects are deleted at shutdown).
void RemovePlayerDeferredShading();
