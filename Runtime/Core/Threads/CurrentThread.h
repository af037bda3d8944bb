#pragma once

#include <pthread.h>

using ThreadId = pthread_t;

// The calling thread's POSIX thread handle.
ThreadId CurrentThreadId();

// The main thread's identifier: recorded by a static initialiser at process start and again
// by engine start-up, which may run on another thread than the one that ran the initialisers.
void SetMainThreadId(ThreadId id);
ThreadId GetMainThreadId();
bool IsMainThread();

// Sleeps for the whole seconds (taken in single precision) plus the fraction truncated to
// microseconds. Zero returns at once.
void ThreadSleepSeconds(double seconds);

// The processor's yield hint for spin loops.
void CpuYield();
