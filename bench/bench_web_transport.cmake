# The loopback server of the tests answers the requests.
if(NOT TARGET velta_test_servers)
  add_subdirectory("${PROJECT_SOURCE_DIR}/tests/Support/Servers"
                   "${CMAKE_BINARY_DIR}/tests/Support/Servers")
endif()
find_package(CURL REQUIRED)
target_link_libraries(bench_web_transport PRIVATE velta_test_servers CURL::libcurl)
