#pragma once

// Forward declarations of the script-behaviour layer, for headers that only pass them around.
class TextAsset;
class QuenixScript;
class QuenixBehaviour;
struct QuenixScriptCache;
struct ScriptMethodCache;
class Coroutine;
