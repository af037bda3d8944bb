# The renderers live in the meshes library.
target_link_libraries(bench_renderer_transforms PRIVATE velta_meshes)
