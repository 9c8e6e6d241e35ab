# duel: build, test and play.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build test play bench clean

deps:
	./scripts/install-deps

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: deps
	$(MAKE) build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

play: deps
	$(MAKE) build
	cd $(BUILD)/run && ./duel

# Builds and runs every benchmark, printing the figures (see docs/performance.md).
bench: build
	./bench/run-bench $(BUILD)

clean:
	rm -rf $(BUILD)
