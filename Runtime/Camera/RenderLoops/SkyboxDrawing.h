#pragma once

class Camera;

// Draws the active scene's skybox material (its render settings' `m_SkyboxMaterial`) around the
// camera: a box centred on the camera that reaches towards its far plane, drawn after the opaque
// objects so that only what they left uncovered takes the sky. Nothing without render settings,
// a skybox material or a shader pass that sets up.
void DrawCameraSkybox(Camera& camera);
