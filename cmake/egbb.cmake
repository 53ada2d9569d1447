# SPDX-License-Identifier: GPL-3.0-or-later
# Endgame bitbases: the run-time library "egbbdll.so" that the engine loads from
# its "Bitbases Path", built on the Gaviota and Syzygy tablebase probing libraries,
# and a ready bitbase directory build/egbb/ holding it next to links to the
# installed Gaviota tables and to the project's Syzygy tables (tables/syzygy/).
# Also the small stand-in libraries the binding's tests load.

find_path(KELM_GAVIOTA_INCLUDE_DIR gtb-probe.h)
find_library(KELM_GAVIOTA_LIBRARY NAMES libgaviotatb.a gaviotatb)
find_package(ZLIB)
find_path(KELM_FATHOM_INCLUDE_DIR tbprobe.h)
find_library(KELM_FATHOM_LIBRARY fathom)
set(KELM_GAVIOTA_TABLES "/usr/share/gaviotatb/gtb4" CACHE PATH
    "Directory of the Gaviota tables linked into build/egbb/")
set(KELM_SYZYGY_TABLES ${CMAKE_SOURCE_DIR}/tables/syzygy)
set(KELM_EGBB_DIR ${CMAKE_BINARY_DIR}/egbb)

# A shared object loaded with dlopen: no prefix, ".so", only its two C exports visible.
function(kelm_egbb_module target output_dir)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME egbbdll SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${output_dir}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${target} PRIVATE ${KELM_WARNINGS})
  target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL)
endfunction()

if(KELM_GAVIOTA_INCLUDE_DIR AND KELM_GAVIOTA_LIBRARY AND ZLIB_FOUND)
  set(KELM_HAVE_GAVIOTA ON)
  file(GLOB KELM_EGBBDLL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/egbbdll/*.cpp)
  kelm_egbb_module(egbbdll ${KELM_EGBB_DIR} ${KELM_EGBBDLL_SOURCES})
  target_include_directories(egbbdll SYSTEM PRIVATE ${KELM_GAVIOTA_INCLUDE_DIR})
  target_link_libraries(egbbdll PRIVATE ${KELM_GAVIOTA_LIBRARY} ZLIB::ZLIB Threads::Threads m)
  if(KELM_FATHOM_INCLUDE_DIR AND KELM_FATHOM_LIBRARY)
    set(KELM_HAVE_FATHOM ON)
    target_include_directories(egbbdll SYSTEM PRIVATE ${KELM_FATHOM_INCLUDE_DIR})
    target_link_libraries(egbbdll PRIVATE ${KELM_FATHOM_LIBRARY})
    target_compile_definitions(egbbdll PRIVATE KELM_HAVE_FATHOM=1)
  else()
    set(KELM_HAVE_FATHOM OFF)
    message(WARNING "Syzygy probing library (libfathom-dev) not found: the bitbase library reads Gaviota tables only")
  endif()

  # Links to the tables, one per file, so that build/egbb/ is a complete bitbase directory.
  file(GLOB KELM_GAVIOTA_TABLE_FILES ${KELM_GAVIOTA_TABLES}/*.gtb.cp*)
  # The Syzygy tables only where the library can read them, so that build/egbb/ never
  # holds tables that do not answer.
  set(KELM_SYZYGY_TABLE_FILES "")
  if(KELM_HAVE_FATHOM)
    file(GLOB KELM_SYZYGY_TABLE_FILES ${KELM_SYZYGY_TABLES}/*.rtbw ${KELM_SYZYGY_TABLES}/*.rtbz)
  endif()
  set(KELM_EGBB_LINKS "")
  foreach(table ${KELM_GAVIOTA_TABLE_FILES} ${KELM_SYZYGY_TABLE_FILES})
    get_filename_component(table_name ${table} NAME)
    set(link ${KELM_EGBB_DIR}/${table_name})
    add_custom_command(OUTPUT ${link}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${KELM_EGBB_DIR}
      COMMAND ${CMAKE_COMMAND} -E create_symlink ${table} ${link}
      DEPENDS ${table} VERBATIM)
    list(APPEND KELM_EGBB_LINKS ${link})
  endforeach()
  add_custom_target(egbb_tables ALL DEPENDS ${KELM_EGBB_LINKS})
  add_dependencies(egbbdll egbb_tables)
  if(NOT KELM_GAVIOTA_TABLE_FILES)
    message(WARNING "No Gaviota tables in ${KELM_GAVIOTA_TABLES}: build/egbb/ holds the library only")
  endif()
else()
  set(KELM_HAVE_GAVIOTA OFF)
  message(WARNING "Gaviota probing library (libgaviotatb-dev) or zlib not found: no bitbase library is built")
endif()

# What `make run` starts: the engine with its book and bitbase directory beside it.
add_custom_target(kelm_with_data DEPENDS kelm)
if(KELM_HAVE_GAVIOTA)
  add_dependencies(kelm_with_data egbbdll)
endif()

if(KELM_TESTS)
  # Stand-in libraries for the binding's tests: one that records what it receives,
  # and two that each lack one of the exports.
  set(KELM_EGBB_TEST_DIR ${CMAKE_BINARY_DIR}/test-egbb)
  set(KELM_EGBB_RECORDER ${CMAKE_SOURCE_DIR}/tests/support/egbb_recorder/recorder.cpp)
  kelm_egbb_module(egbb_recorder ${KELM_EGBB_TEST_DIR}/recorder ${KELM_EGBB_RECORDER})
  kelm_egbb_module(egbb_recorder_no_probe ${KELM_EGBB_TEST_DIR}/no-probe ${KELM_EGBB_RECORDER})
  target_compile_definitions(egbb_recorder_no_probe PRIVATE KELM_RECORDER_WITHOUT_PROBE)
  kelm_egbb_module(egbb_recorder_no_load ${KELM_EGBB_TEST_DIR}/no-load ${KELM_EGBB_RECORDER})
  target_compile_definitions(egbb_recorder_no_load PRIVATE KELM_RECORDER_WITHOUT_LOAD)
  foreach(recorder egbb_recorder egbb_recorder_no_probe egbb_recorder_no_load)
    target_include_directories(${recorder} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  endforeach()

  # The test programs that load the stand-ins and the built library.
  foreach(program book_tests egbb_tests)
    if(TARGET ${program})
      add_dependencies(${program} egbb_recorder egbb_recorder_no_probe egbb_recorder_no_load)
      if(KELM_HAVE_GAVIOTA)
        add_dependencies(${program} egbbdll)
      endif()
    endif()
  endforeach()
  # The bitbase tests compare the library's answers with Gaviota called directly.
  if(TARGET egbb_tests AND KELM_HAVE_GAVIOTA)
    target_include_directories(egbb_tests SYSTEM PRIVATE ${KELM_GAVIOTA_INCLUDE_DIR})
    target_link_libraries(egbb_tests PRIVATE ${KELM_GAVIOTA_LIBRARY} ZLIB::ZLIB m)
    target_compile_definitions(egbb_tests PRIVATE KELM_HAVE_GAVIOTA=1
      KELM_GAVIOTA_TABLES="${KELM_GAVIOTA_TABLES}")
    if(KELM_HAVE_FATHOM)
      target_compile_definitions(egbb_tests PRIVATE KELM_HAVE_FATHOM=1)
    endif()
  endif()
endif()

# Developer tool: probes per second of a bitbase library over random positions.
add_executable(kelm_egbb_speed ${CMAKE_SOURCE_DIR}/tools/egbb_speed/egbb_speed.cpp)
target_compile_options(kelm_egbb_speed PRIVATE ${KELM_WARNINGS})
target_link_libraries(kelm_egbb_speed PRIVATE ${CMAKE_DL_LIBS})
