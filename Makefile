# Thin entry point: CMake does the work.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all build run test clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Only the engine itself, so that a first start does not wait for the tests.
run: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target tesk_x64 -j $(JOBS)
	$(BUILD)/tesk_x64

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
