# Links between the engine libraries above the core. The object model, serialization and
# storage call each other (objects transfer their fields through serialization, which reads
# through storage's block caches, whose persistent manager creates objects), so they form one
# group of static libraries that CMake links as a cycle; the core stays below all of them.
function(velta_link_if_present target)
  if(NOT TARGET ${target})
    return()
  endif()
  velta_existing_targets(deps ${ARGN})
  list(REMOVE_ITEM deps ${target})
  if(deps)
    target_link_libraries(${target} PUBLIC ${deps})
  endif()
endfunction()

velta_link_if_present(velta_serialization velta_storage velta_objects)
velta_link_if_present(velta_objects velta_serialization velta_storage)
# The scripting bridge's manager is a global game manager, and engine objects hold their
# script wrappers: the bridge and the object model call each other.
velta_link_if_present(velta_scripting velta_objects velta_serialization velta_storage)
# Storage's local file system asks the platform layer for the application's folders.
velta_link_if_present(velta_storage velta_serialization velta_objects velta_platform_ios)
velta_link_if_present(velta_player velta_objects velta_serialization velta_storage velta_platform_gl
                      velta_platform_ios)
velta_link_if_present(velta_web velta_storage)
# The older download object feeds asset-bundle archives into the player's web streams.
velta_link_if_present(velta_web velta_player)
# The graphics device reads the player settings, and the player's frame renderer calls the
# device: the two libraries link as a cycle.
velta_link_if_present(velta_gfxdevice velta_player velta_objects velta_serialization
                      velta_storage velta_platform_ios)
# Internal calls are registered in the script runtime's table.
velta_link_if_present(velta_scripting velta_quenix)
# The player registers the script behaviour classes; the behaviours' script side calls them.
velta_link_if_present(velta_quenix_runtime velta_serialization velta_storage)
velta_link_if_present(velta_player velta_quenix_runtime)
# The behaviour family of internal calls reaches the native behaviours.
velta_link_if_present(velta_scripting velta_quenix_runtime)
# A coroutine that yields a download waits through the web module.
velta_link_if_present(velta_quenix_runtime velta_web)

# The cycle's static libraries are repeated on the link line often enough that a symbol one of
# them needs from another is found whatever the order the linker meets them in.
foreach(lib velta_serialization velta_objects velta_storage velta_gfxdevice velta_player velta_scripting
            velta_quenix_runtime)
  if(TARGET ${lib})
    set_property(TARGET ${lib} PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
  endif()
endforeach()
# Script components' fields are transferred through the bridge's classes and the script runtime.
velta_link_if_present(velta_serialization velta_scripting velta_quenix)
# The player's module list registers the 3D physics classes, which stand on the player's own
# services (time, the player loop): the two libraries link as a cycle.
velta_link_if_present(velta_player velta_physics3d)
if(TARGET velta_physics3d)
  set_property(TARGET velta_physics3d PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
endif()
# The player's module list registers and starts 2D physics, which stands on the player's loop
# and time: the two libraries link as a cycle.
velta_link_if_present(velta_player velta_physics2d)
if(TARGET velta_physics2d)
  set_property(TARGET velta_physics2d PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
  # The library reaches its allocation routines by symbol; the executable's take their place
  # only when it exports them.
  target_link_options(velta_physics2d INTERFACE
                      "LINKER:--export-dynamic-symbol=_Z15b2Alloc_Defaulti"
                      "LINKER:--export-dynamic-symbol=_Z14b2Free_DefaultPv")
endif()
# The physics family of internal calls reaches the 3D physics queries and components.
velta_link_if_present(velta_scripting velta_physics3d)
# ... and the 2D physics queries and components.
velta_link_if_present(velta_scripting velta_physics2d)
# The player's module list registers the audio classes.
velta_link_if_present(velta_player velta_audio)
if(TARGET velta_audio)
  set_property(TARGET velta_audio PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
endif()
# The player's module list registers the lightmap settings manager.
velta_link_if_present(velta_player velta_gi)
# The texture family of internal calls reaches the texture classes of the device library.
velta_link_if_present(velta_scripting velta_gfxdevice)
# The audio family of internal calls reaches the audio sources and clips.
velta_link_if_present(velta_scripting velta_audio)
# The loading and preferences families of internal calls reach the player's resource manager
# and preferences store.
velta_link_if_present(velta_scripting velta_player)
# The player's module list registers the mesh classes.
velta_link_if_present(velta_player velta_meshes)
if(TARGET velta_meshes)
  set_property(TARGET velta_meshes PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
endif()
# The mesh family of internal calls reaches the mesh class.
velta_link_if_present(velta_scripting velta_meshes)
# The Light and RenderSettings rows of the internal calls reach the lighting classes.
velta_link_if_present(velta_scripting velta_gi)
# The terrain rows of the internal calls reach the terrain classes; the player registers them.
velta_link_if_present(velta_scripting velta_terrain)
velta_link_if_present(velta_player velta_terrain)
# The camera family of internal calls renders cameras explicitly.
velta_link_if_present(velta_scripting velta_camera)
if(TARGET velta_camera)
  set_property(TARGET velta_camera PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
endif()
# The player's module list registers and starts the animation classes, which stand on the
# player's time and loop: the two libraries link as a cycle.
velta_link_if_present(velta_player velta_animation)
if(TARGET velta_animation)
  set_property(TARGET velta_animation PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
endif()
# The animation family of internal calls reaches the legacy component and the clip.
velta_link_if_present(velta_scripting velta_animation)
# The web family of internal calls reaches the web requests, their handlers and WWW; the web
# layer's handlers hold script objects: the two libraries link as a cycle.
velta_link_if_present(velta_scripting velta_web)
velta_link_if_present(velta_web velta_scripting)
if(TARGET velta_web)
  set_property(TARGET velta_web PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
endif()
# The player's module list starts and stops the web-request module.
velta_link_if_present(velta_player velta_web)
# The player's module list registers and starts the canvas classes, whose frame hooks stand on
# the player's loop: the two libraries link as a cycle.
velta_link_if_present(velta_player velta_ui)
if(TARGET velta_ui)
  set_property(TARGET velta_ui PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
endif()
# The player's module list starts the immediate-mode GUI, whose hooks stand on the player's
# loop and input queue: the two libraries link as a cycle.
velta_link_if_present(velta_player velta_imgui)
if(TARGET velta_imgui)
  set_property(TARGET velta_imgui PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
endif()
# The player's module lists register and start the text module, which stands on the player's
# services (time, built-in resources, platform fonts): the two libraries link as a cycle.
velta_link_if_present(velta_player velta_text)
if(TARGET velta_text)
  set_property(TARGET velta_text PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
endif()
# The player's module list registers the procedural material classes.
velta_link_if_present(velta_player velta_procedural)
if(TARGET velta_procedural)
  set_property(TARGET velta_procedural PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
endif()
# The player's module list starts and stops the VR device manager and the video manager.
velta_link_if_present(velta_player velta_vr velta_video)
