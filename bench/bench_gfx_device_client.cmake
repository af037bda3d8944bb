# The client and the GL ES back end live in the device library; the context comes from
# Platform/GL.
target_link_libraries(bench_gfx_device_client PRIVATE velta_gfxdevice velta_bench_gl_support)
