#pragma once

namespace Quenix
{
class Image;
}

// The sample content's behaviours with serialized fields: Game.FieldLogger logs the values
// the scene gave its fields and instantiates the prefab one of them names; Game.PrefabLogger,
// on that prefab, logs its own fields when the copy starts and when it goes.
void RegisterSampleFieldBehaviours(Quenix::Image& image);
