#pragma once

// One frame as the app shell drives it: the batch-mode flag and the rendering flag are set for
// the frame (batch: nothing is rendered or presented), then the player loop runs. True when a
// script or the platform asked the player to quit or stop during the frame; the shell then
// shuts the engine down.
bool RunPlayerLoopFrame(bool batch);
