# kivo_build_flags: what every target of the tree is compiled with, given to each
# target (kivo_target) instead of set for the whole directory. Every source path
# is written from the top of the tree: #include "msgbase/shared_file.h".
add_library(kivo_build_flags INTERFACE)
target_include_directories(kivo_build_flags INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(kivo_build_flags INTERFACE -Wall -Wextra -Wshadow)
if(KIVO_WERROR)
  target_compile_options(kivo_build_flags INTERFACE -Werror)
endif()
# GCC 12 at -O3 reports overlapping copies inside std::string's own code that
# cannot happen (a known false positive of its -Wrestrict); later versions do not.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kivo_build_flags INTERFACE -Wno-restrict)
endif()
if(KIVO_SANITIZE)
  target_compile_options(kivo_build_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(kivo_build_flags INTERFACE -fsanitize=address,undefined)
endif()
if(KIVO_FUZZ)
  target_compile_options(kivo_build_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()

# kivo_target(NAME...): the tree's build flags for targets made with
# add_executable or add_library. The libraries of the tree carry the flags to
# whatever links them (kivo_library, kivo_platform), so a program linked with
# one of them has them too.
function(kivo_target)
  foreach(_t ${ARGN})
    target_link_libraries(${_t} PRIVATE kivo_build_flags)
  endforeach()
endfunction()

# kivo_library(NAME DEPS...): a static library of every *.cc in the calling folder
# that is not a program's main (files named *_main.cc are left out).
function(kivo_library name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  list(FILTER _sources EXCLUDE REGEX "_main\\.cc$")
  if(_sources)
    add_library(${name} STATIC ${_sources})
    target_link_libraries(${name} PUBLIC kivo_build_flags)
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

# kivo_test(NAME [LABELS label...] [DEPS dep...] [SUITES label filter [label filter]...])
# One GoogleTest program of every *.cc in the calling folder; tests learn where the
# built programs are from KIVO_BIN_DIR. The short form kivo_test(NAME dep...) takes
# everything after the name as DEPS.
#
# Every test carries one ctest label, the tier it belongs to:
#   unit         one piece of the system in-process, or a program run on a fixture
#   format       a message base format: records, saves, reads, byte-for-byte files
#   peer         beside another FidoNet program run as a black box (crashmail, jamnntpd)
#   reliability  posters at once, killed posters, full disks, held locks
#   terminal     a full-screen program in a real terminal (tmux)
#   picture      kivo's SVG checked and drawn by xmllint, rsvg-convert and Chromium
#   fuzz-replay  the saved fuzz corpus replayed
# The program's tests take LABELS, else the folder's KIVO_TEST_LABEL, else unit.
# SUITES gives some of them another label: each label is followed by a GoogleTest
# filter of the tests it takes ("JamPeerTosserTest.*:TosserNode.*").
function(kivo_test name)
  cmake_parse_arguments(PARSE_ARGV 1 _kt "" "" "LABELS;DEPS;SUITES")
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  if(NOT _sources)
    return()
  endif()
  set(_deps ${_kt_UNPARSED_ARGUMENTS} ${_kt_DEPS})
  set(_labels ${_kt_LABELS})
  if(NOT _labels)
    set(_labels ${KIVO_TEST_LABEL})
  endif()
  if(NOT _labels)
    set(_labels unit)
  endif()
  add_executable(${name} ${_sources})
  kivo_target(${name})
  target_link_libraries(${name} PRIVATE ${_deps} kivo_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KIVO_BIN_DIR="${PROJECT_BINARY_DIR}/bin"
    KIVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(_taken "")
  list(LENGTH _kt_SUITES _count)
  set(_i 0)
  while(_i LESS _count)
    math(EXPR _j "${_i} + 1")
    list(GET _kt_SUITES ${_i} _suite_label)
    list(GET _kt_SUITES ${_j} _filter)
    gtest_discover_tests(${name} TEST_FILTER "${_filter}" DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 900 LABELS "${_suite_label}")
    if(_taken)
      string(APPEND _taken ":")
    endif()
    string(APPEND _taken "${_filter}")
    math(EXPR _i "${_i} + 2")
  endwhile()
  if(_taken)
    gtest_discover_tests(${name} TEST_FILTER "-${_taken}" DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 900 LABELS "${_labels}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 900 LABELS "${_labels}")
  endif()
endfunction()

# kivo_label_tests(label test...): a label for tests added with add_test.
function(kivo_label_tests label)
  set_tests_properties(${ARGN} PROPERTIES LABELS ${label})
endfunction()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
