#pragma once

// Installs the camera module's script-event handler: before culling, before rendering and after
// rendering a camera, the script API's Camera.FireOnPreCull, FireOnPreRender or FireOnPostRender
// runs with the camera's script object, through one invocation record that reports a callback's
// exception with the camera's instance id.
void InstallCameraRenderCallbacks();
