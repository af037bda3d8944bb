# The framebuffer cache lives in the device library; the context comes from Platform/GL.
target_link_libraries(bench_gles_render_target_bind PRIVATE velta_gfxdevice velta_bench_gl_support)
