# Helpers shared by every module's CMakeLists.txt.

# vaq_add_tests(NAME SOURCES... LIBS lib...): one test program per module, registered with CTest.
function(vaq_add_tests name)
  if(NOT VAQ_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    VAQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VAQ_RESOURCE_DIR="${VAQ_RESOURCE_DIR}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VAQ_RESOURCE_DIR=${VAQ_RESOURCE_DIR};VAQ_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# Common settings for a library of ours: C++20, the repository root on the include path, warnings.
function(vaq_library target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PUBLIC
    VAQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VAQ_RESOURCE_DIR="${VAQ_RESOURCE_DIR}")
endfunction()
