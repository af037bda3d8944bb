# The forward loop's pass sort lives in the camera library.
target_link_libraries(bench_render_queue_sort PRIVATE velta_camera)
