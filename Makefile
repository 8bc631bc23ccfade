# Front door of the build: installs what is missing, configures and builds with CMake.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = cmake make g++ pkg-config libcurl4-openssl-dev libjsoncpp-dev libcpp-httplib-dev \
           libgtest-dev libgmock-dev libbenchmark-dev zip unzip

.PHONY: all deps build test demo bench clean

all: build

deps:
	@scripts/ensure-packages.sh $(PACKAGES)

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

demo: build
	scripts/demo.sh $(BUILD)

clean:
	rm -rf $(BUILD) build-*
