#pragma once

// Registers the audio module's classes with the type registry, in their fixed order.
void RegisterAudioClasses();
