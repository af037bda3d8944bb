# Both devices live in the device library; the Metal set-up is its own support file and the GL
# context comes from Platform/GL.
target_sources(bench_metal_frame_time PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/BenchMetalDevice.cpp)
target_link_libraries(bench_metal_frame_time PRIVATE velta_gfxdevice velta_bench_gl_support)
