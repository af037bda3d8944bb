#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"

// Forward declarations of the core's types that other headers name by pointer or reference
// only: containers, maths, threads and jobs.
template <typename T>
class dynamic_array;
class basic_string;
class UTF16String;

struct Vector2f;
struct Vector3f;
struct Vector4f;
struct Quaternionf;
class Matrix3x3f;
class Matrix4x4f;
class AABB;
class MinMaxAABB;
class Plane;
class Sphere;
struct Rectf;
struct ColorRGBA;
struct ColorRGBA32;

class EngineMutex;
class EngineThread;
class ThreadSharedObject;
class JobQueue;
struct JobGroup;
struct JobFence;
struct AtomicNode;
struct AtomicStack;
struct AtomicQueue;
