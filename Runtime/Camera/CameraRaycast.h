#pragma once

class Camera;
class GameObject;
class Ray;

// The game object under a pointer ray of the camera: the nearest 3D (or 2D) collider hit within
// the distance on the camera's culling and event layers, never on layer 2 (the layer that
// ignores rays); the attached body's game object, else the collider's. Null without the physics
// module, for a distance below float epsilon (or NaN) and for a direction of length 1e-5 or
// less.
GameObject* CameraRaycastTry(const Camera& camera, const Ray& ray, float distance);
GameObject* CameraRaycastTry2D(const Camera& camera, const Ray& ray, float distance);
