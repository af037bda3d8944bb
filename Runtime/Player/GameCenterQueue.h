#pragma once

#include <cstddef>
#include <functional>

// The calls from the Game Center layer into script code that wait for the player loop: first
// in, first out, at most one delivered per frame on the main thread, so a burst of answers is
// spread over frames in the order they came. A queued call holds what it needs (the script
// callback among it) until it runs.
void QueueGameCenterCall(std::function<void()> call);
// Runs the oldest queued call, if any; true when one ran.
bool DeliverGameCenterCallback();
std::size_t PendingGameCenterCallCount();
// Drops every waiting call without running it.
void ClearGameCenterCalls();
