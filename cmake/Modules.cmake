# Helpers that keep each module's CMakeLists short: a module is the .cpp files of one
# folder (globbed, so adding a file needs no CMake edit), built as one static library.

function(br_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
                         -Wno-missing-field-initializers)
  if(BR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# br_library(NAME DIR [DIR...] DEPS dep...)
function(br_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;PUBLIC_DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${stub}" "// empty module\n")
    set(sources "${stub}")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  br_warnings(${name})
endfunction()

# br_test_dir(DIR [RECURSE] [TIMEOUT S] LIBS lib...): one GoogleTest binary for the test files of
# DIR (and, with RECURSE, of its feature folders); each test may run S seconds (default 300).
function(br_test_dir dir)
  cmake_parse_arguments(ARG "RECURSE" "TIMEOUT" "LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(ARG_RECURSE)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  else()
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  endif()
  if(NOT found)
    return()
  endif()
  string(REPLACE "/" "_" tname "test_${dir}")
  add_executable(${tname} ${found})
  target_link_libraries(${tname} PRIVATE ${ARG_LIBS} br_test_support GTest::gtest GTest::gmock
                        GTest::gtest_main)
  target_compile_definitions(${tname} PRIVATE BR_CONTENT_DIR="${BR_CONTENT_DIR}"
                             BR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  br_warnings(${tname})
  gtest_discover_tests(${tname} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()
