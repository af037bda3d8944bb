# The GL ES call layer lives in the device library; the context comes from Platform/GL.
target_link_libraries(bench_gles_state_cache PRIVATE velta_gfxdevice velta_bench_gl_support)
