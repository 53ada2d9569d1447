# SPDX-License-Identifier: GPL-3.0-or-later
# Installing: `cmake --install build --prefix P`, or `make install`, which runs the same
# rules with the programs' directory KELM_BINDIR as well
# (cmake -DCMAKE_INSTALL_PREFIX=P -DKELM_BINDIR=B -P build/cmake_install.cmake).
#
#   KELM_BINDIR (default P/bin)  kelm, kelm_dual
#   P/share/kelm/                the book performance.bin, the bitbase directory egbb/
#                                (egbbdll.so and the 3- and 4-men Syzygy tables)
#   P/share/doc/kelm/LICENSE     the licence
#
# The data directory of the build's prefix, CMAKE_INSTALL_PREFIX/share/kelm/, is fixed
# into the engine so that an installed program finds its book and bitbase library from
# any working directory. The engine also looks in ../share/kelm/ beside itself, which
# covers a tree installed under another prefix (the install says which of the two
# applies) or below a staging directory.
set(KELM_DATA_DIR "${CMAKE_INSTALL_PREFIX}/share/kelm/")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/core/data_files.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS KELM_DATA_DIR="${KELM_DATA_DIR}")

# The programs' directory is chosen when installing, not when configuring.
install(CODE [[
  if(NOT KELM_BINDIR)
    set(KELM_BINDIR "${CMAKE_INSTALL_PREFIX}/bin")
  endif()
]])
install(CODE "file(INSTALL DESTINATION \"\${KELM_BINDIR}\" TYPE EXECUTABLE
                   FILES \"$<TARGET_FILE:kelm>\" \"$<TARGET_FILE:kelm_dual>\")")

install(FILES ${CMAKE_SOURCE_DIR}/books/performance.bin DESTINATION share/kelm)

# The bitbase directory, as build/egbb/ holds it but for the links to the Gaviota tables
# of Debian's gaviotatb package. An engine-only build (`make EXE=NAME`) has no library.
if(KELM_HAVE_GAVIOTA)
  set(kelm_egbb_files "\"$<TARGET_FILE:egbbdll>\"")
  foreach(table ${KELM_SYZYGY_TABLE_FILES})
    string(APPEND kelm_egbb_files " \"${table}\"")
  endforeach()
  install(CODE "
    if(EXISTS \"$<TARGET_FILE:egbbdll>\")
      file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/kelm/egbb\" TYPE FILE FILES ${kelm_egbb_files})
    else()
      message(STATUS \"No bitbase library in $<TARGET_FILE_DIR:egbbdll>: installing without bitbases\")
    endif()")
else()
  install(CODE [[message(STATUS "Built without the bitbase library: installing without bitbases")]])
endif()

install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/kelm)

# The manifest CMake writes, build/install_manifest.txt, names the files without the
# staging directory DESTDIR: keep it beside, so that `make uninstall` removes the files
# that were installed and never the same names outside the staging directory.
install(CODE "file(WRITE \"${CMAKE_BINARY_DIR}/install_destdir.txt\" \"\$ENV{DESTDIR}\")")

# Installed under another prefix than the build's, the engine finds its data only through
# ../share/kelm/ beside the programs: say so, or say that it will not find it.
install(CODE "set(kelm_built_data_dir \"${KELM_DATA_DIR}\")")
install(CODE [[
  get_filename_component(kelm_data_dir "${CMAKE_INSTALL_PREFIX}/share/kelm" ABSOLUTE)
  get_filename_component(kelm_beside "${KELM_BINDIR}/../share/kelm" ABSOLUTE)
  if(NOT "${kelm_data_dir}/" STREQUAL kelm_built_data_dir)
    if(kelm_beside STREQUAL kelm_data_dir)
      message(STATUS "The engine was built to find its data in ${kelm_built_data_dir}; "
                     "installed here it finds it in ../share/kelm/ beside ${KELM_BINDIR}/kelm")
    else()
      message(WARNING "The engine was built to find its data in ${kelm_built_data_dir}, and "
                      "from ${KELM_BINDIR} it will not find the book and bitbases installed in "
                      "${kelm_data_dir}/: build with `make PREFIX=${CMAKE_INSTALL_PREFIX}` "
                      "before installing, or set \"BookFile\" and \"Bitbases Path\"")
    endif()
  endif()
]])
