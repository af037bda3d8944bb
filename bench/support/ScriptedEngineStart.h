#pragma once

#include <functional>

class QuenixManager;

// Starts what the script-call benchmarks run on: the object model with the engine classes and
// the classes the benchmark adds, the script runtime with the script API and the images the
// benchmark adds, and a scripting manager over "VeltaEngine.dll", activated. Null when the
// runtime does not start.
struct ScriptedEngineStart
{
    std::function<void()> registerEngineClasses; // before the type indices are assigned
    std::function<void()> registerScriptImages;  // before the script runtime starts
};

QuenixManager* StartScriptedEngine(const ScriptedEngineStart& start);
