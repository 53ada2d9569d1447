# SPDX-License-Identifier: GPL-3.0-or-later
# Kelm: thin wrapper around CMake.
#   make        tuned Release build into build/ (build/kelm, build/kelm_dual, build/kelm_bench):
#               an instrumented build in build-pgo/, a training run, then the
#               profile-guided, link-time optimised build (cmake/tuned_build.cmake)
#   make run    build and start build/kelm on the terminal, in build/ beside its opening book
#   make test   build and run the whole suite, plus the sanitizer builds of the tests
#   make EXE=NAME   the tuned build, with build/kelm copied to NAME (testing frameworks)
#   make install / make uninstall   copy the built programs and their data under PREFIX
#               (default /usr/local), below DESTDIR when staging; install builds nothing

JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PROFILE_DIR := $(CURDIR)/build-pgo/profile

# The programs go to PREFIX/bin, which is on every user's PATH on every distribution
# (Debian's own engine packages use /usr/games; BINDIR=$(PREFIX)/games does that). The
# book, the bitbase library and the 3- and 4-men tables go to PREFIX/share/kelm, where
# the installed engine looks for them (the build fixes that directory into it).
PREFIX ?= /usr/local
BINDIR ?= $(PREFIX)/bin
DATADIR := $(PREFIX)/share/kelm
BUILD_DIR ?= build
EXE ?=
PROGRAMS := kelm kelm_dual
TABLES := $(notdir $(wildcard tables/syzygy/*.rtbw tables/syzygy/*.rtbz))
INSTALL_FLAGS := -DCMAKE_INSTALL_PREFIX=$(PREFIX)

.PHONY: all build deps run test test-release test-asan test-tsan clean install uninstall

all: build
ifneq ($(EXE),)
all: $(EXE)
$(EXE): build
	cp build/kelm $(EXE)
endif

deps:
	@./tools/install_deps.sh

build: deps
	cmake -S . -B build-pgo -DCMAKE_BUILD_TYPE=Release -DKELM_TUNED=generate -DKELM_PROFILE_DIR=$(PROFILE_DIR) $(INSTALL_FLAGS) $(CMAKE_FLAGS)
	cmake --build build-pgo -j $(JOBS) --target kelm kelm_dual kelm_bench
	./tools/bench/pgo_train.sh build-pgo $(PROFILE_DIR)
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKELM_TUNED=use -DKELM_PROFILE_DIR=$(PROFILE_DIR) $(INSTALL_FLAGS) $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

# The engine finds its book performance.bin and its bitbases egbb/ in build/.
run: build
	cd build && ./kelm

test: test-release test-asan test-tsan

test-release: build
	ctest --test-dir build --output-on-failure -j $(JOBS) --timeout 600

# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite.
test-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELM_SANITIZE=address $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS) --timeout 900 -E Slow

# ThreadSanitizer over the tests of the two-thread program (tests/dual).
# Tests whose names contain "Slow" run in the Release build only.
test-tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELM_SANITIZE=thread $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --test-dir build-tsan --output-on-failure -j $(JOBS) --timeout 900 -L dual -E Slow

# Copies what `make` built; run `make` first (as yourself), then `sudo make install`.
install:
	@for p in $(PROGRAMS); do test -x $(BUILD_DIR)/$$p || { echo "make install: $(BUILD_DIR)/$$p is missing; run make first" >&2; exit 1; }; done
	install -d $(DESTDIR)$(BINDIR) $(DESTDIR)$(DATADIR)
	install -m 755 $(addprefix $(BUILD_DIR)/,$(PROGRAMS)) $(DESTDIR)$(BINDIR)/
	install -m 644 books/performance.bin $(DESTDIR)$(DATADIR)/
ifneq ($(wildcard $(BUILD_DIR)/egbb/egbbdll.so),)
	install -d $(DESTDIR)$(DATADIR)/egbb
	install -m 644 $(BUILD_DIR)/egbb/egbbdll.so $(addprefix tables/syzygy/,$(TABLES)) $(DESTDIR)$(DATADIR)/egbb/
else
	@echo "make install: no bitbase library in $(BUILD_DIR)/egbb/; installing without bitbases"
endif

uninstall:
	rm -f $(addprefix $(DESTDIR)$(BINDIR)/,$(PROGRAMS)) $(DESTDIR)$(DATADIR)/performance.bin
	rm -f $(DESTDIR)$(DATADIR)/egbb/egbbdll.so $(addprefix $(DESTDIR)$(DATADIR)/egbb/,$(TABLES))
	rmdir $(DESTDIR)$(DATADIR)/egbb $(DESTDIR)$(DATADIR) 2>/dev/null || true

clean:
	rm -rf build build-pgo build-asan build-tsan
