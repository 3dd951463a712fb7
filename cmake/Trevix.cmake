# Helpers shared by every folder of the tree.

# trevix_unity(<target> <sources...>): with TREVIX_UNITY, compiles the target's files in batches that
# share one compilation. Files of one target keep helpers of the same name in unnamed namespaces, so
# cmake/unityGroups.py puts files together only where their names do not meet; the grouping is made
# again whenever a file of the target changes.
function(trevix_unity target)
  if(NOT TREVIX_UNITY OR ARGC LESS 3)
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/unityGroups.py
                          ${TREVIX_UNITY_BATCH} ${ARGN}
                  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                  OUTPUT_VARIABLE groups COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" groups "${groups}")
  foreach(line IN LISTS groups)
    if(line MATCHES "^([0-9]+)\t(.*)$")
      set_source_files_properties(${CMAKE_MATCH_2} PROPERTIES UNITY_GROUP "${target}_${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
endfunction()

# trevix_subsystem(<target> [DEPS <targets...>] [PUBLIC_LIBS <libs...>] [FOLDERS <folders...>])
# One static library from every .cpp of the calling folder (not its ui/ folder) and of the
# sub-folders named by FOLDERS.
# The include root is the top of the tree, so code includes "trevix/foundation/vxFile.h".
function(trevix_subsystem target)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_LIBS;FOLDERS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${more})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
    trevix_unity(${target} ${sources})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
  endif()
endfunction()

# The headers that many files of a target include, compiled once per target.
set(TREVIX_TEST_PCH <gtest/gtest.h> <cmath> <cstdint> <cstring> <functional> <limits> <memory> <string> <vector>)
set(TREVIX_QT_PCH <QApplication> <QImage> <QPainter> <QWidget>)

# trevix_pch(<target> <kind>): the precompiled headers of a kind of target (qt: toolkit libraries,
# test: test programs, testqt: toolkit test programs), in a form ccache can keep. Each kind is made
# once, by a small host target, and every target of that kind reuses it.
# GCC 12 does not keep the system-header mark of code that comes from a precompiled header, so its
# array-bounds and string overflow and overread false positives inside the standard strings would show;
# those warnings stay off here.
function(trevix_pch_options target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  if(CCACHE_PROGRAM)
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
                 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()

function(trevix_pch target kind)
  set(host trevix_pch_${kind})
  if(NOT TARGET ${host})
    # The host is built like the targets that use its header: a library for the toolkit libraries,
    # a program for the test programs (position-independent code differs between the two).
    set(source ${CMAKE_BINARY_DIR}/pchHosts/${kind}.cpp)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    if(kind STREQUAL "qt")
      file(CONFIGURE OUTPUT ${source} CONTENT "int trevixPchHostQt() { return 0; }\n")
      add_library(${host} STATIC ${source})
      target_link_libraries(${host} PRIVATE Qt6::Widgets)
      target_precompile_headers(${host} PRIVATE ${TREVIX_QT_PCH})
    else()
      file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
      add_executable(${host} ${source})
      target_compile_options(${host} PRIVATE -O0)
      target_link_libraries(${host} PRIVATE GTest::gtest GTest::gmock)
      if(kind STREQUAL "testqt")
        target_link_libraries(${host} PRIVATE Qt6::Widgets)
        target_precompile_headers(${host} PRIVATE ${TREVIX_TEST_PCH} ${TREVIX_QT_PCH})
      else()
        target_precompile_headers(${host} PRIVATE ${TREVIX_TEST_PCH})
      endif()
    endif()
    trevix_pch_options(${host})
  endif()
  set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${host})
  trevix_pch_options(${target})
endfunction()

# trevix_ui(<target> DEPS <targets...> QT <components...>)
# The toolkit side of a subsystem: one static library from every .cpp of the calling ui/ folder,
# linked to its subsystem (and the toolkit sides below it) and to the Qt components it uses.
function(trevix_ui target)
  cmake_parse_arguments(ARG "" "" "DEPS;QT" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS ${ARG_QT})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(TRANSFORM ARG_QT PREPEND Qt6:: OUTPUT_VARIABLE qtLibs)
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${qtLibs})
  trevix_unity(${target} ${sources})
  trevix_pch(${target} qt)
endfunction()

# trevix_test(<name> [QT] LIBS <targets...>)
# One GoogleTest binary from every .cpp of the calling folder, registered with CTest; QT for the
# tests of a ui/ folder.
function(trevix_test name)
  cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  trevix_unity(${name} ${sources})
  # Test code runs once per check and needs no optimisation (unoptimised, it compiles in about half
  # the time); the code under test keeps its own.
  target_compile_options(${name} PRIVATE -O0)
  if(ARG_QT)
    trevix_pch(${name} testqt)
  else()
    trevix_pch(${name} test)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE TREVIX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}")
  trevix_sanitizer_hooks(${name})
  if(TREVIX_SANITIZE)
    # Under the sanitizers a process start costs about a third of a second (their tables of
    # globals, the leak scan at the end), more than most tests take: each binary runs all its tests
    # in one process, and GTEST_FILTER chooses tests inside them.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} TIMEOUT 2400 COST 50
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# trevix_sanitizer_hooks(<program>): in the sanitizer and fuzz builds, the program reads the
# suppressions of tests/sanitizers/ (reports of system libraries) without any environment set.
# Every program that tests run, children included, takes it.
function(trevix_sanitizer_hooks target)
  if(NOT (TREVIX_SANITIZE OR TREVIX_FUZZ))
    return()
  endif()
  set(TREVIX_SANITIZER_DIR ${PROJECT_SOURCE_DIR}/tests/sanitizers)
  set(hooks ${CMAKE_BINARY_DIR}/sanitizerHooks.c)
  configure_file(${TREVIX_SANITIZER_DIR}/sanitizerHooks.c.in ${hooks} @ONLY)
  target_sources(${target} PRIVATE ${hooks})
  set_source_files_properties(${hooks} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON
                              SKIP_UNITY_BUILD_INCLUSION ON)
  # The libraries the program loads reach its dlclose.
  target_link_options(${target} PRIVATE -Wl,--export-dynamic-symbol=dlclose)
  # A test program starts once for every test. Position-independent, it would apply over a million
  # relocations (mostly the address sanitizer's tables of globals) at each start, which came to
  # about a third of a short test's time; at a fixed address it applies next to none.
  if(TREVIX_SANITIZE)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

# trevix_bench(<name> LIBS <targets...>): a Google Benchmark program from bench/<name>.cpp.
function(trevix_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# trevix_fuzz(<name> LIBS <targets...>): a libFuzzer target from fuzz/<name>.cpp.
function(trevix_fuzz name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  trevix_sanitizer_hooks(${name})
endfunction()

# vorx_subsystem(<target> [DEPS <targets...>] [PUBLIC_LIBS <libs...>])
# A subsystem of the drawing module, built like trevix_subsystem with hidden symbols, so that
# libvorx.so shows the main program its exported functions only.
function(vorx_subsystem target)
  trevix_subsystem(${target} ${ARGN})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
endfunction()

# trevix_link_as_program(<target>): links what the program `trevix` links, as the program links it
# (the libraries whose objects install themselves at start-up whole), so that a test of the
# program's start-up runs the installs the program runs.
function(trevix_link_as_program target)
  get_target_property(libraries trevix LINK_LIBRARIES)
  target_link_libraries(${target} PRIVATE ${libraries})
  trevix_targets_of(${PROJECT_SOURCE_DIR} targets)
  foreach(library IN LISTS targets)
    get_target_property(override trevix LINK_LIBRARY_OVERRIDE_${library})
    if(override)
      set_target_properties(${target} PROPERTIES LINK_LIBRARY_OVERRIDE_${library} ${override})
    endif()
  endforeach()
endfunction()

# trevix_write_target_graph(<file>): every target of the tree with its source files and the targets
# it declares, for the layer check of the tests (cmake/layerCheck.py): lines "target <name> <type>",
# "source <name> <path>" (relative to the tree) and "dep <name> <declared>", tab-separated. Called
# once every folder has added its targets.
function(trevix_targets_of dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    trevix_targets_of(${subdir} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(trevix_write_target_graph file)
  trevix_targets_of(${PROJECT_SOURCE_DIR} targets)
  set(graph "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    string(APPEND graph "target\t${target}\t${type}\n")
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(c|cc|cpp|h|hpp)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${source} NORMALIZE inTree)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${source} NORMALIZE inBuild)
      if(inTree AND NOT inBuild)
        cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
        string(APPEND graph "source\t${target}\t${source}\n")
      endif()
    endforeach()
    set(declared "")
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${target} ${property})
      if(links)
        list(APPEND declared ${links})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES declared)
    foreach(dep IN LISTS declared)
      string(APPEND graph "dep\t${target}\t${dep}\n")
    endforeach()
  endforeach()
  file(WRITE ${file} "${graph}")
endfunction()
