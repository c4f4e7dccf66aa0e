# The front door: `make play` builds and starts the game, `make test` builds and runs every test.
# CMake (with the presets in CMakePresets.json) does the building; these targets only sequence it.
JOBS ?= $(shell nproc)
# `make fuzz` runs each fuzz target this long; `make test` runs each for FUZZ_SMOKE_SECONDS on its seeds.
FUZZ_SECONDS ?= 300
FUZZ_SMOKE_SECONDS ?= 5

.PHONY: deps play test test-debug test-asan test-fuzz fuzz build-fuzz bench build-release build-debug format clean

deps:
	@scripts/install-deps.sh

build-release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

build-debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

play: build-release
	./build/release/flingdom

# Every test in a debug build and again under AddressSanitizer and UndefinedBehaviorSanitizer, then a short
# run of each fuzz target.
test: test-debug test-asan test-fuzz

test-debug: build-debug
	@ctest --preset debug -j $(JOBS)

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

build-fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

test-fuzz: build-fuzz
	@fuzz/run.sh build/fuzz $(FUZZ_SMOKE_SECONDS)

fuzz: build-fuzz
	@fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

bench: build-release
	@for b in build/release/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
