# SPDX-License-Identifier: GPL-3.0-or-later
# The tuned release build: link-time optimisation plus profile-guided optimisation,
# with portable code generation (no -march) and no position-independent code, for the
# engine library and the three programs built on it (kelm, kelm_dual, kelm_bench).
#
#   KELM_TUNED=""          plain build (the default; the sanitizer builds stay so)
#   KELM_TUNED=generate    instrumented build that writes its profile to KELM_PROFILE_DIR
#   KELM_TUNED=use         optimised build that reads the profile from KELM_PROFILE_DIR
#
# The two builds live in different build trees; -fprofile-prefix-path makes the
# profile's file names relative to each tree, so the optimised build finds the
# counts of the instrumented one. A missing or stale profile never fails the build:
# the functions it does not cover are simply optimised without it.
# `make` drives the three steps (instrumented build, training run, optimised build).

set(KELM_TUNED "" CACHE STRING "Tuned build: empty, 'generate' (instrumented) or 'use' (profile-optimised)")
set(KELM_PROFILE_DIR "${CMAKE_BINARY_DIR}/profile" CACHE PATH "Directory of the training profile")

if(KELM_TUNED STREQUAL "generate")
  # Two search threads train kelm_dual: counters are updated atomically so the
  # profile stays consistent.
  set(kelm_profile_flags -fprofile-generate=${KELM_PROFILE_DIR} -fprofile-update=prefer-atomic
      -fprofile-prefix-path=${CMAKE_BINARY_DIR})
  set(kelm_profile_link_flags -fprofile-generate=${KELM_PROFILE_DIR})
  # The UCI programs end through _Exit, which skips the profile writer: flush it there.
  target_compile_definitions(kelm_engine PRIVATE KELM_PROFILE_TRAINING=1)
elseif(KELM_TUNED STREQUAL "use")
  # A profile older than the sources draws notes that no option silences ("missing
  # counts"): they must not fail the build. The instrumented build compiles the same
  # sources with warnings as errors, so no warning of the code itself slips through.
  set(kelm_profile_flags -fprofile-use=${KELM_PROFILE_DIR} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
      -fprofile-partial-training -Wno-missing-profile -Wno-coverage-mismatch -Wno-error)
  set(kelm_profile_link_flags "")
  # A new training run rebuilds the engine with the new counts.
  if(EXISTS ${KELM_PROFILE_DIR}/trained.stamp)
    set_property(SOURCE ${KELM_ENGINE_SOURCES} src/main/kelm.cpp src/main/kelm_dual.cpp ${KELM_BENCH_SOURCES}
                 APPEND PROPERTY OBJECT_DEPENDS ${KELM_PROFILE_DIR}/trained.stamp)
  endif()
elseif(NOT KELM_TUNED STREQUAL "")
  message(FATAL_ERROR "KELM_TUNED must be empty, 'generate' or 'use', not '${KELM_TUNED}'")
endif()

if(KELM_TUNED)
  if(KELM_SANITIZE)
    message(FATAL_ERROR "The tuned build and the sanitizer builds do not mix")
  endif()
  # The profile flags and their file layout are GCC's.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "The tuned build needs GCC, not ${CMAKE_CXX_COMPILER_ID}: build with "
                        "another compiler through `make dev CXX=...` or a plain CMake build")
  endif()
  # Fat LTO objects: the programs link the engine with link-time optimisation, the
  # test programs and the match runner link the same objects' ordinary code.
  # Position-dependent code: the engine indexes its many constant tables at every node, and
  # without PIE each such read is one instruction with the table's address in it, instead of
  # an address computed relative to the instruction pointer first (+4..6 % nodes per second).
  # Everything that links the engine's objects is then linked as a fixed-address program.
  target_compile_options(kelm_engine PRIVATE -flto=auto -ffat-lto-objects -fno-pie ${kelm_profile_flags})
  target_link_options(kelm_engine INTERFACE -no-pie ${kelm_profile_link_flags})
  foreach(program kelm kelm_dual kelm_bench)
    target_compile_options(${program} PRIVATE -flto=auto -fno-pie ${kelm_profile_flags})
    target_link_options(${program} PRIVATE -flto=auto -O3 ${kelm_profile_link_flags})
  endforeach()
endif()
