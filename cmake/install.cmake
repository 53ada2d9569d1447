# SPDX-License-Identifier: GPL-3.0-or-later
# The installed data directory (`make install`: PREFIX/share/kelm/), fixed into the
# engine so that an installed program finds its book and bitbase library from any
# working directory. The engine also looks in ../share/kelm/ beside itself, which
# covers a tree installed under another prefix or below a staging directory.
set(KELM_DATA_DIR "${CMAKE_INSTALL_PREFIX}/share/kelm/")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/core/data_files.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS KELM_DATA_DIR="${KELM_DATA_DIR}")
