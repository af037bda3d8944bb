# Culling lives in the camera library.
target_link_libraries(bench_camera_culling PRIVATE velta_camera)
