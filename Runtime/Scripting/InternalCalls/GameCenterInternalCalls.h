#pragma once

// The Game Center calls of script code (the GameCenterPlatform and GcLeaderboard classes), over
// the machine's social gaming service. Answers come back by calling static methods of
// GameCenterPlatform by name, at once or through the player loop's queue.
void RegisterGameCenterInternalCalls();

// Whether the script asked for the service's own banner when an achievement completes.
bool GameCenterShowsCompletionBanner();
