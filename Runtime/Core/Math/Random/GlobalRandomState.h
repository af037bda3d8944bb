#pragma once

struct RandomState;

// The process-wide generator behind the script API's random functions, seeded once before
// main from the calendar time in seconds. Main thread only; it has no lock.
RandomState& GlobalRandomState();
