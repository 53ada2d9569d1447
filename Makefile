# SPDX-License-Identifier: GPL-3.0-or-later
# Kelm: thin wrapper around CMake.
#   make        tuned build into build/: kelm, kelm_dual, kelm_bench, kelm_match,
#               kelm_egbb_speed, the bitbase directory egbb/ and the book copy (no test
#               programs): an instrumented build in build-pgo/, a training run, then the
#               profile-guided, link-time optimised build (cmake/tuned_build.cmake)
#   make EXE=NAME   testing frameworks: only the tuned engine, copied to NAME; needs the
#               compiler, make and cmake, nothing else
#   make run    build/kelm with its book and bitbases, started on the terminal in build/
#   make dev    plain optimised build with the tests in build-dev/ (no PGO, no LTO): the
#               fast loop, where one touched file rebuilds that file and relinks
#   make test   the tuned build with its tests and their run, then the ASan/UBSan and the
#               TSan suites; all three run even when one fails, then it fails if any did
#   make install / make uninstall   install the built programs and their data under
#               PREFIX (default /usr/local) through CMake's install rules, below DESTDIR
#               when staging; install builds nothing, uninstall reads the list install wrote
#   CXX=... CC=...  the compilers of every build tree (default g++ and cc)

# The steps of each goal run in order; the parallel work is inside the builds.
.NOTPARALLEL:

# Build jobs: the N of `make -jN`, else every core (a bare `make -j` too).
JOBS ?= $(or $(patsubst -j%,%,$(filter -j%,$(MAKEFLAGS))),$(shell nproc))
CMAKE_FLAGS ?=
PROFILE_DIR := $(CURDIR)/build-pgo/profile

# The programs go to PREFIX/bin, which is on every user's PATH on every distribution
# (Debian's own engine packages use /usr/games; BINDIR=$(PREFIX)/games does that). The
# book, the bitbase library and the 3- and 4-men tables go to PREFIX/share/kelm, where
# the installed engine looks for them (the build fixes that directory into it).
PREFIX ?= /usr/local
BINDIR ?= $(PREFIX)/bin
BUILD_DIR ?= build
EXE ?=

# The build runs its own scripts through bash: a tree unpacked without file modes builds.
COMPILERS := CXX='$(CXX)' CC='$(CC)'
CONFIGURE := $(COMPILERS) bash tools/configure_tree.sh
# The builds get their job count from JOBS alone, not from this make's flags.
BUILD := env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build
DEPS := $(COMPILERS) bash tools/install_deps.sh

# The tuned pipeline: $(1) the test programs (ON or OFF), $(2) the targets of build/
# (empty: all). The training runs the three programs it builds in build-pgo/.
define tuned_build
	$(CONFIGURE) build-pgo -DCMAKE_BUILD_TYPE=Release -DKELM_TUNED=generate -DKELM_TESTS=OFF -DKELM_PROFILE_DIR=$(PROFILE_DIR) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)
	$(BUILD) build-pgo -j $(JOBS) --target kelm kelm_dual kelm_bench
	bash tools/bench/pgo_train.sh build-pgo $(PROFILE_DIR)
	$(CONFIGURE) build -DCMAKE_BUILD_TYPE=Release -DKELM_TUNED=use -DKELM_TESTS=$(1) -DKELM_PROFILE_DIR=$(PROFILE_DIR) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)
	$(BUILD) build -j $(JOBS) $(if $(2),--target $(2))
endef

.PHONY: all run dev test test-release test-asan test-tsan clean install uninstall

ifeq ($(EXE),)
all:
	$(DEPS) full
	$(call tuned_build,OFF,)
else
all:
	$(DEPS) engine
	$(call tuned_build,OFF,kelm)
	cp build/kelm $(EXE)
endif

# The engine finds its book performance.bin and its bitbases egbb/ in build/.
run:
	$(DEPS) full
	$(call tuned_build,OFF,kelm_with_data)
	cd build && ./kelm

dev:
	$(DEPS) tests
	$(CONFIGURE) build-dev -DCMAKE_BUILD_TYPE=Release -DKELM_TESTS=ON $(CMAKE_FLAGS)
	$(BUILD) build-dev -j $(JOBS)

test:
	@failed=""; \
	for suite in release asan tsan; do \
	  $(MAKE) --no-print-directory test-$$suite || failed="$$failed $$suite"; \
	done; \
	if [ -n "$$failed" ]; then echo "make test: failed:$$failed" >&2; exit 1; fi; \
	echo "make test: the release, ASan and TSan suites passed"

test-release:
	$(DEPS) tests
	$(call tuned_build,ON,)
	ctest --test-dir build --output-on-failure -j $(JOBS) --timeout 600

# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite.
test-asan:
	$(DEPS) tests
	$(CONFIGURE) build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELM_SANITIZE=address $(CMAKE_FLAGS)
	$(BUILD) build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS) --timeout 900 -E Slow

# ThreadSanitizer over the tests of the two-thread program (tests/dual), so only their
# program and what it starts are built. Tests whose names contain "Slow" run in the
# release build only.
test-tsan:
	$(DEPS) tests
	$(CONFIGURE) build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELM_SANITIZE=thread $(CMAKE_FLAGS)
	$(BUILD) build-tsan -j $(JOBS) --target dual_tests
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --test-dir build-tsan --output-on-failure -j $(JOBS) --timeout 900 -L dual -E Slow

# Installs what `make` built (run `make` first, as yourself, then `sudo make install`)
# with the build tree's CMake install rules, the ones `cmake --install build` runs; they
# list every file they install in build/install_manifest.txt for `make uninstall`.
install:
	@for p in kelm kelm_dual; do test -x $(BUILD_DIR)/$$p || { echo "make install: $(BUILD_DIR)/$$p is missing; run make first" >&2; exit 1; }; done
	DESTDIR='$(DESTDIR)' cmake -DCMAKE_INSTALL_PREFIX='$(PREFIX)' -DKELM_BINDIR='$(BINDIR)' -P $(BUILD_DIR)/cmake_install.cmake

# Removes the files of the last install from this build tree (`make install` or
# `cmake --install`), wherever they went: no PREFIX, BINDIR or DESTDIR is needed again.
# Then the directories of Kelm's own that are left empty.
uninstall:
	@manifest=$(BUILD_DIR)/install_manifest.txt; \
	test -f $$manifest || { echo "make uninstall: no $$manifest: nothing installed from $(BUILD_DIR)/" >&2; exit 1; }; \
	stage=$$(cat $(BUILD_DIR)/install_destdir.txt 2>/dev/null || true); \
	while IFS= read -r file || [ -n "$$file" ]; do \
	  echo "Removing $$stage$$file"; rm -f "$$stage$$file"; \
	done < $$manifest; \
	sed 's|/[^/]*$$||' $$manifest | sort -ru | while IFS= read -r dir; do \
	  case $$dir in */kelm | */kelm/*) rmdir "$$stage$$dir" 2>/dev/null || true ;; esac; \
	done; \
	rm -f $$manifest $(BUILD_DIR)/install_destdir.txt

clean:
	rm -rf build build-pgo build-dev build-asan build-tsan
