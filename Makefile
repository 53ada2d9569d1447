# Kelm: thin wrapper around CMake.
#   make        tuned Release build into build/ (build/kelm, build/kelm_dual, build/kelm_bench):
#               an instrumented build in build-pgo/, a training run, then the
#               profile-guided, link-time optimised build (cmake/tuned_build.cmake)
#   make run    build and start build/kelm on the terminal, in build/ beside its opening book
#   make test   build and run the whole suite, plus the sanitizer builds of the tests

JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PROFILE_DIR := $(CURDIR)/build-pgo/profile

.PHONY: all build deps run test test-release test-asan test-tsan clean

all: build

deps:
	@./tools/install_deps.sh

build: deps
	cmake -S . -B build-pgo -DCMAKE_BUILD_TYPE=Release -DKELM_TUNED=generate -DKELM_PROFILE_DIR=$(PROFILE_DIR) $(CMAKE_FLAGS)
	cmake --build build-pgo -j $(JOBS) --target kelm kelm_dual kelm_bench
	./tools/bench/pgo_train.sh build-pgo $(PROFILE_DIR)
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKELM_TUNED=use -DKELM_PROFILE_DIR=$(PROFILE_DIR) $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

# The engine looks for its default book performance.bin in its working directory.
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

clean:
	rm -rf build build-pgo build-asan build-tsan
