# The two commands of the README: `make run` and `make test`.
# Both install what is missing on a Debian 12 machine, then build.

PACKAGES := g++ cmake make pkg-config libsdl2-dev libpng-dev zlib1g-dev libdeflate-dev \
            libgtest-dev libgmock-dev libbenchmark-dev \
            imagemagick libtiff-tools giflib-tools python3-pil libgif-dev libtiff-dev libopencv-dev \
            xvfb xdotool xauth
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps release testbuild run test bench clean

all: release

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

release: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/release -j $(JOBS)

testbuild: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DVELK_SANITIZE=ON -DVELK_TESTS=ON >/dev/null
	cmake --build build/test -j $(JOBS)

run: release
	./build/release/velk

test: testbuild
	cd build/test && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DVELK_BENCH=ON >/dev/null
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/velk-bench-*; do [ -x "$$b" ] && "$$b" || exit 1; done

clean:
	rm -rf build
