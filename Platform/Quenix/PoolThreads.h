#pragma once

#include <functional>

namespace Quenix
{
// The runtime's pool threads, on which the socket layer's asynchronous completions run. Script
// objects' counts are not atomic, so script code on a pool thread must not run beside the main
// thread's: a pool thread does its blocking part (no script objects) on its own, then waits
// for its turn, which the main thread gives at its completion point and waits out. So the
// completion runs on its pool thread while the main thread stands still.
//
// Queues the work: `blocking` runs at once on a new pool thread; `completion` (script code;
// what it throws is logged) runs there at the main thread's next completion point.
void QueuePoolWork(std::function<void()> blocking, std::function<void()> completion);
// Main thread, once a frame: runs the completion of every pool work whose blocking part has
// ended, each on its pool thread, one after the other; answers how many ran.
int RunPoolCompletions();
// Work queued and not yet completed.
int PendingPoolWork();
// Main thread: waits until the blocking part of every queued work has ended, then runs their
// completions (shutdown, and tests that need the pool idle).
void DrainPoolWork();
} // namespace Quenix
