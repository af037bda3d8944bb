#pragma once

class EngineMessageId;

// The application's lifecycle messages to scripts: "OnApplicationPause" and
// "OnApplicationFocus" carry a bool, "OnApplicationQuit" nothing. Declared once during static
// initialisation, numbered with every other message at engine start.
const EngineMessageId& OnApplicationPauseMessage();
const EngineMessageId& OnApplicationFocusMessage();
const EngineMessageId& OnApplicationQuitMessage();
