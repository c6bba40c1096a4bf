# Common flags and the helpers every library folder uses.

# Command tables name only the fields a row sets, with designated initializers;
# GCC 12 would warn about every field left to its default.
add_compile_options(-Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wshadow=local)
endif()
# LLVM's linker takes half the time of the default one over these
# sanitizer-laden programs.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld LUMORA_HAVE_LLD)
if(LUMORA_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
if(LUMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(LUMORA_FUZZ)
  # Coverage for the libFuzzer targets reaches into every library.
  # Halt on the first report, as the sanitizer build does, so a fuzzer counts
  # undefined behaviour as a find instead of printing it and going on.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The PNG reader then passes over checksums (pngglue.cpp).
  add_compile_definitions(LUMORA_FUZZ)
endif()

# lumora_precompile(TARGET [TEST])
# Qt's headers and the test framework make up most of what a source file
# compiles. Every target of one kind (widgets, Qt Gui alone or no Qt, with or
# without the test framework) reuses the one header its kind's host target
# compiles: a precompiled header is some 200 MB, too much to keep one per
# target.
# lumora_qt_kind(OUT TARGET): "widgets" when Qt6::Widgets is among the target's
# dependencies, however deep, else "gui" when Qt6::Gui is, else "".
function(lumora_qt_kind out target)
  set(kind "")
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL "Qt6::Widgets")
      set(${out} widgets PARENT_SCOPE)
      return()
    elseif(t STREQUAL "Qt6::Gui")
      set(kind gui)
    endif()
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR t MATCHES "::")
      get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(deps ${t} LINK_LIBRARIES)
    endif()
    if(deps)
      list(APPEND pending ${deps})
    endif()
  endwhile()
  set(${out} "${kind}" PARENT_SCOPE)
endfunction()

function(lumora_precompile target)
  cmake_parse_arguments(P "TEST" "" "" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/cmake/pch)
  lumora_qt_kind(qt ${target})
  if(qt STREQUAL "widgets")
    set(kind qt)
    set(headers ${dir}/qt.h)
    set(deps Qt6::Widgets)
  elseif(qt STREQUAL "gui")
    set(kind qtgui)
    set(headers ${dir}/qtgui.h)
    set(deps Qt6::Gui)
  else()
    set(kind std)
    set(headers ${dir}/std.h)
    set(deps)
  endif()
  if(P_TEST)
    string(APPEND kind _test)
    list(APPEND headers ${dir}/gtest.h)
    list(APPEND deps GTest::gmock GTest::gtest)
  endif()
  set(host lumora_pch_${kind})
  if(NOT TARGET ${host})
    add_library(${host} STATIC ${dir}/host.cpp)
    target_link_libraries(${host} PRIVATE ${deps})
    target_precompile_headers(${host} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# lumora_require_no_widgets(TARGET...): stops the configuration when one of the
# targets links the widget library, however deep: the rooms that work on
# images without windows must stay usable where no widget library is.
function(lumora_require_no_widgets)
  foreach(target ${ARGN})
    lumora_qt_kind(qt ${target})
    if(qt STREQUAL "widgets")
      message(FATAL_ERROR "${target} links Qt6::Widgets; it must build without widgets")
    endif()
  endforeach()
endfunction()

# lumora_library(NAME DIR <dir>... [DEPS ...] [PUBLIC_DEPS ...])
# Every .cpp in each DIR (not recursing, not the tests) is a source of the
# library.
function(lumora_library name)
  cmake_parse_arguments(L "" "" "DIR;DEPS;PUBLIC_DEPS" ${ARGN})
  list(TRANSFORM L_DIR APPEND /*.cpp OUTPUT_VARIABLE patterns)
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC_DEPS} PRIVATE ${L_DEPS})
  lumora_precompile(${name})
endfunction()

# lumora_module(NAME DIR <dir>... [DEPS ...])
# A shared module that a program loads by name with dlopen (the zip engine):
# every .cpp in each DIR, built as NAME.so without the "lib" prefix into the
# program folder. What it links is built position-independent.
function(lumora_module name)
  cmake_parse_arguments(M "" "" "DIR;DEPS" ${ARGN})
  list(TRANSFORM M_DIR APPEND /*.cpp OUTPUT_VARIABLE patterns)
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  add_library(${name} MODULE ${sources})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${M_DEPS})
  foreach(dep ${M_DEPS})
    if(TARGET ${dep} AND NOT dep MATCHES "::")
      set_target_properties(${dep} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
  endforeach()
endfunction()

# lumora_test_suites(TARGET LABEL...): once TARGET is built, runs of its test
# suites holding 20 tests or more become CTest tests (cmake/GTestSuites.cmake),
# one process each.
function(lumora_test_suites target)
  list(JOIN ARGN "," labels)
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${target}> -D PROGRAM=${target}
            -D CTEST_FILE=${suites} -D WORKING_DIRECTORY=${PROJECT_SOURCE_DIR} -D LABELS=${labels}
            -D MIN_TESTS=20 -P ${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake
    BYPRODUCTS ${suites}
    VERBATIM)
  # A program that was not built still shows, as a failing test, in every
  # selection its tests belong to.
  list(JOIN ARGN ";" labels)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include}
    "if(EXISTS [==[${suites}]==])\n  include([==[${suites}]==])\nelse()\n"
    "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "  set_tests_properties([==[${target}_NOT_BUILT]==] PROPERTIES LABELS [==[${labels}]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# lumora_tests(NAME DIR <dir> LABEL <label> [GUI] DEPS ... [RUNS <program>...])
# One GoogleTest executable from every *_test.cpp in DIR, each test suite a CTest test.
# GUI tests run inside a QApplication on the offscreen platform. RUNS: the
# programs the tests start, built before them.
function(lumora_tests name)
  if(LUMORA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(T "GUI" "DIR;LABEL" "DEPS;RUNS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${T_DIR}/*_test.cpp)
  if(NOT sources)
    message(FATAL_ERROR "${name}: no *_test.cpp in ${T_DIR}")
  endif()
  add_executable(${name} ${sources})
  if(T_GUI)
    set(main testsupport_gui_main)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_DEPS} testsupport ${main} GTest::gmock)
  lumora_precompile(${name} TEST)
  if(T_RUNS)
    add_dependencies(${name} ${T_RUNS})
  endif()
  set(labels ${T_LABEL})
  if(name IN_LIST lumora_release_tests)
    list(APPEND labels release)
    add_dependencies(release_tests ${name})
  endif()
  lumora_test_suites(${name} ${labels})
endfunction()
