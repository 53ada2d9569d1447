# SPDX-License-Identifier: GPL-3.0-or-later
# The match runner: plays UCI engines against each other and referees the games
# with the engine's own chess model. Its core is a library, so the tests can
# call the referee and the reports directly.
file(GLOB KELM_MATCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/match/*.cpp)
list(FILTER KELM_MATCH_SOURCES EXCLUDE REGEX "/(main|scripted_engine)\\.cpp$")
add_library(kelm_match_core STATIC ${KELM_MATCH_SOURCES})
target_include_directories(kelm_match_core PUBLIC ${CMAKE_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(kelm_match_core PUBLIC kelm_engine kelm_child_process)
target_compile_options(kelm_match_core PRIVATE ${KELM_WARNINGS})

add_executable(kelm_match ${CMAKE_SOURCE_DIR}/tools/match/main.cpp)
target_link_libraries(kelm_match PRIVATE kelm_match_core)
target_compile_options(kelm_match PRIVATE ${KELM_WARNINGS})

# The runner's tests call its core and play against a scripted stand-in engine.
if(TARGET match_tests)
  add_executable(scripted_engine ${CMAKE_SOURCE_DIR}/tools/match/scripted_engine.cpp)
  target_link_libraries(scripted_engine PRIVATE kelm_match_core)
  target_compile_options(scripted_engine PRIVATE ${KELM_WARNINGS})
  target_link_libraries(match_tests PRIVATE kelm_match_core)
  add_dependencies(match_tests kelm_match scripted_engine)
endif()
