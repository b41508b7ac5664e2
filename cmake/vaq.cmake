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
    PROPERTIES ENVIRONMENT "VAQ_RESOURCE_DIR=${VAQ_RESOURCE_DIR}")
endfunction()

# Common settings for a library of ours: C++20, the repository root on the include path, warnings.
function(vaq_library target)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY VAQ_LIBRARIES ${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PUBLIC
    VAQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VAQ_RESOURCE_DIR="${VAQ_RESOURCE_DIR}")
endfunction()

# vaq_feature(TARGET): a feature family's library. The client program and every test program that
# wires its shells as the client does (vaq_tests_use_program) link it; its module is registered
# in app/modules.cpp.
function(vaq_feature target)
  vaq_library(${target})
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY VAQ_FEATURES ${target})
endfunction()

# The sources a test program needs to drive the real shell against the real backend service.
set(VAQ_SHELL_RIG_SOURCES
  ${PROJECT_SOURCE_DIR}/shell/tests/support/shell_rig.cpp
  ${PROJECT_SOURCE_DIR}/shell/tests/support/layout_check.cpp
  ${PROJECT_SOURCE_DIR}/services/tests/support/backend_process.cpp
  ${PROJECT_SOURCE_DIR}/services/tests/support/art_release.cpp)

# vaq_tests_use_backend(TARGET): the test program starts the real backend service (a subprocess on
# loopback) and reads the packaged resources. Both come from folders added later, so the wiring
# runs at the end of the top-level file.
function(vaq_tests_use_backend target)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _vaq_wire_backend [[${target}]])")
endfunction()

function(_vaq_wire_backend target)
  if(NOT TARGET ${target})
    return()
  endif()
  if(TARGET vaq-server)
    add_dependencies(${target} vaq-server)
    target_compile_definitions(${target} PRIVATE VAQ_SERVER_EXE="$<TARGET_FILE:vaq-server>")
  endif()
  if(TARGET vaq_server_testing)
    target_link_libraries(${target} PRIVATE vaq_server_testing)
    target_compile_definitions(${target} PRIVATE VAQ_FIXTURE_RELEASE=1)
  endif()
  if(TARGET vaq_resources)
    add_dependencies(${target} vaq_resources)
  endif()
endfunction()

# vaq_tests_use_program(TARGET): the test program wires its shells as the client does: the view
# kit's services and every family's module (app/'s `vaq_app`, added after the features).
function(vaq_tests_use_program target)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _vaq_wire_program [[${target}]])")
endfunction()

function(_vaq_wire_program target)
  if(TARGET ${target} AND TARGET vaq_app)
    target_link_libraries(${target} PRIVATE vaq_app)
  endif()
endfunction()

# Stops the configuration when a library of ours reaches itself through what it links (a library
# linked both ways). Run once at the end of the top-level file.
function(vaq_check_link_cycles)
  get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY VAQ_LIBRARIES)
  foreach(target ${targets})
    set(seen "")
    get_target_property(queue ${target} LINK_LIBRARIES)
    while(queue)
      list(POP_FRONT queue next)
      if(NOT TARGET ${next} OR next IN_LIST seen)
        continue()
      endif()
      if(next STREQUAL target)
        message(FATAL_ERROR "${target} is linked both ways: it reaches itself through its libraries")
      endif()
      list(APPEND seen ${next})
      get_target_property(more ${next} LINK_LIBRARIES)
      if(more)
        list(APPEND queue ${more})
      endif()
      get_target_property(interface ${next} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND queue ${interface})
      endif()
    endwhile()
  endforeach()
endfunction()
