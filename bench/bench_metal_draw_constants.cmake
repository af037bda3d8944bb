# The Metal device and its layer live in the device library; the benchmark's device set-up is
# its own support file.
target_sources(bench_metal_draw_constants PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/BenchMetalDevice.cpp)
target_link_libraries(bench_metal_draw_constants PRIVATE velta_gfxdevice)
