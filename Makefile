# The front door: `make play` builds and starts the game, `make test` builds and runs every test.
# CMake (with the presets in CMakePresets.json) does the building; these targets only sequence it.
JOBS ?= $(shell nproc)

.PHONY: deps play test test-debug test-asan bench build-release build-debug format clean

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

test: test-debug

test-debug: build-debug
	@ctest --preset debug -j $(JOBS)

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

bench: build-release
	@for b in build/release/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
