# Included by tests/CMakeLists.txt once core_tests is set: the core and its pure tests cross-built for Windows
# (cmake/windows_core/ with the toolchain cmake/mingw-w64-x86_64.cmake) and the ctest entry test_core_windows,
# which runs them under wine64 (tests/under_wine.sh). Without the cross compiler or Wine the entry fails and says
# what to install.
include(ExternalProject)

find_program(ZANTORO_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(ZANTORO_WINE64 NAMES wine64 PATHS /usr/lib/wine)
if(NOT ZANTORO_MINGW_CXX OR NOT ZANTORO_WINE64)
  add_test(NAME test_core_windows COMMAND sh -c
    "echo 'The Windows core needs g++-mingw-w64-x86-64 and wine64 (scripts/deps.sh, purpose test); reconfigure after installing.' >&2; exit 1")
  set_tests_properties(test_core_windows PROPERTIES LABELS windows)
  return()
endif()

# Absolute source paths of a target, ;-separated lists as |-separated for the external project's arguments.
function(zantoro_sources_of target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(absolute)
  foreach(source ${sources})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
    list(APPEND absolute ${source})
  endforeach()
  string(REPLACE ";" "|" absolute "${absolute}")
  set(${out} "${absolute}" PARENT_SCOPE)
endfunction()
zantoro_sources_of(zantoro_account_core account_sources)
zantoro_sources_of(zantoro_automation_core automation_sources)
set(windows_core_tests)
foreach(entry ${core_tests})
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 name)
  list(APPEND windows_core_tests ${name})
endforeach()
set(windows_only_tests test_linefile_win32)
set(windows_all_tests ${windows_core_tests} ${windows_only_tests})
string(REPLACE ";" "|" windows_core_tests "${windows_core_tests}")
string(REPLACE ";" "|" windows_only_tests "${windows_only_tests}")

set(windows_dir ${CMAKE_BINARY_DIR}/windows_core)
ExternalProject_Add(zantoro_windows_core
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/windows_core
  BINARY_DIR ${windows_dir}
  LIST_SEPARATOR |
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=Release
    -DZANTORO_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    -DZANTORO_ACCOUNT_CORE_SOURCES=${account_sources}
    -DZANTORO_AUTOMATION_CORE_SOURCES=${automation_sources}
    -DZANTORO_CORE_TESTS=${windows_core_tests}
    -DZANTORO_WINDOWS_TESTS=${windows_only_tests}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD OFF)

set(windows_exes)
foreach(name ${windows_all_tests})
  list(APPEND windows_exes ${windows_dir}/${name}.exe)
endforeach()
add_test(NAME test_core_windows COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/under_wine.sh ${ZANTORO_WINE64}
  ${windows_dir}/wine ${windows_exes})
set_tests_properties(test_core_windows PROPERTIES LABELS windows TIMEOUT 600)
