# `make run` builds and starts the programs; `make test` builds the sanitizer
# configuration and runs every test. Both install missing Debian packages first.
JOBS ?= $(shell nproc)
# A build folder another compiler set up is configured afresh: CMake would
# reset it itself and drop the preset's settings, the build type among them.
fresh = $(if $(shell grep -s '^CMAKE_CXX_COMPILER:.*clang++' $(1)/CMakeCache.txt),,--fresh)

.PHONY: deps build run test bench clean

deps:
	@./tools/install-deps.sh

build: deps
	cmake --preset release $(call fresh,build)
	cmake --build --preset release -j $(JOBS) --target programs

run: build
	@./tools/run-programs.sh build/bin

test: deps
	cmake --preset asan $(call fresh,build-asan)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench:
	@./tools/install-deps.sh bench
	cmake --preset release $(call fresh,build)
	cmake --build --preset release -j $(JOBS) --target benchmarks
	@for b in build/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build build-asan
