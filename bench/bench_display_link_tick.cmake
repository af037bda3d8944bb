# The tick runs the app shell on the bundled sample content. Like the player, it links every
# object file of the engine libraries, so that the modules that register themselves from static
# objects take part in the frame.
target_link_libraries(bench_display_link_tick PRIVATE velta_classes)
target_compile_definitions(bench_display_link_tick PRIVATE VELTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
get_target_property(display_link_tick_libs velta_classes LINK_LIBRARIES)
foreach(lib IN LISTS display_link_tick_libs)
  if(TARGET ${lib})
    get_target_property(lib_type ${lib} TYPE)
    if(lib_type STREQUAL "STATIC_LIBRARY")
      target_sources(bench_display_link_tick PRIVATE $<TARGET_OBJECTS:${lib}>)
    endif()
  endif()
endforeach()
