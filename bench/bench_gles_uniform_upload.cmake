# The uniform cache lives in the device library; the context comes from Platform/GL.
target_link_libraries(bench_gles_uniform_upload PRIVATE velta_gfxdevice velta_bench_gl_support)
