# The forward loop lives in the camera library and the mesh renderer's node drawing in the mesh
# library; the GL ES device in the device library; the context comes from Platform/GL.
target_link_libraries(bench_forward_instancing PRIVATE velta_camera velta_meshes velta_gfxdevice
                      velta_bench_gl_support)
