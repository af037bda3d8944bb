# The GL ES device and shaders live in the device library; the context comes from Platform/GL.
target_link_libraries(bench_material_pass PRIVATE velta_gfxdevice velta_bench_gl_support)
