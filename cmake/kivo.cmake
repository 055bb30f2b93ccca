# kivo_library(NAME DEPS...): a static library of every *.cc in the calling folder
# that is not a program's main (files named *_main.cc are left out).
function(kivo_library name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  list(FILTER _sources EXCLUDE REGEX "_main\\.cc$")
  if(_sources)
    add_library(${name} STATIC ${_sources})
  else()
    add_library(${name} INTERFACE)
  endif()
  if(ARGN)
    if(_sources)
      target_link_libraries(${name} PUBLIC ${ARGN})
    else()
      target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
  endif()
endfunction()

# kivo_test(NAME DEPS...): one GoogleTest program of every *.cc in the calling folder.
# Tests learn where the built programs are from KIVO_BIN_DIR.
function(kivo_test name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE ${ARGN} kivo_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KIVO_BIN_DIR="${PROJECT_BINARY_DIR}/bin"
    KIVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 900)
endfunction()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
