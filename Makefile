# The front door: `make play` builds and starts the game, `make test` builds and runs every test.
# CMake (with the presets in CMakePresets.json) does the building; these targets only sequence it.
JOBS ?= $(shell nproc)
# `make fuzz` runs each fuzz target this long; `make test` runs each for FUZZ_SMOKE_SECONDS on its seeds.
FUZZ_SECONDS ?= 300
FUZZ_SMOKE_SECONDS ?= 5
# `make soak`: how many levels the bot plays.
SOAK_LEVELS ?= 200

.PHONY: deps play test test-debug test-asan test-fuzz fuzz build-fuzz bench soak soak-memory build-release build-debug format clean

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

# The bot plays SOAK_LEVELS levels from the splash on under AddressSanitizer, UndefinedBehaviorSanitizer and
# the leak check; a sanitizer report, an error the bot sees, a frame that throws or a crash fails it.
soak: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target flingdom
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		sh tests/e2e/run_autoplay.sh build/asan/flingdom build/asan/soak-save $(SOAK_LEVELS)

# The bot plays SOAK_LEVELS levels at its fast pace in the release build; resident memory after the last level
# may be at most 1 MB above what it was after the first.
soak-memory: build-release
	@sh tests/e2e/soak_memory.sh build/release/flingdom build/release/soak-save $(SOAK_LEVELS) 1024 --seed 1 --pace fast

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
