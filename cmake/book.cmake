# SPDX-License-Identifier: GPL-3.0-or-later
# The opening book beside the programs: build/performance.bin, where the default
# "BookFile" finds it when the engine runs in build/ (make run, or a GUI that starts
# the engine in its own directory). Copied again whenever books/performance.bin changes.
set(KELM_BOOK_SOURCE ${CMAKE_SOURCE_DIR}/books/performance.bin)
set(KELM_BOOK_COPY ${CMAKE_BINARY_DIR}/performance.bin)
add_custom_command(OUTPUT ${KELM_BOOK_COPY}
  COMMAND ${CMAKE_COMMAND} -E copy ${KELM_BOOK_SOURCE} ${KELM_BOOK_COPY}
  DEPENDS ${KELM_BOOK_SOURCE}
  COMMENT "Copying the opening book to ${KELM_BOOK_COPY}" VERBATIM)
add_custom_target(book ALL DEPENDS ${KELM_BOOK_COPY})
foreach(program kelm kelm_dual)
  add_dependencies(${program} book)
endforeach()
