# The two commands of the README: `make run` and `make test`.
# Both install what is missing on a Debian 12 machine, then build.

PACKAGES := g++ cmake make pkg-config libsdl2-dev libpng-dev zlib1g-dev libdeflate-dev libturbojpeg0-dev libjpeg62-turbo-dev \
            libgtest-dev libgmock-dev libbenchmark-dev \
            imagemagick libtiff-tools giflib-tools python3-pil libgif-dev libtiff-dev libopencv-dev \
            libcups2-dev cups-daemon \
            xvfb xdotool xauth \
            clang libclang-rt-14-dev llvm
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# make fuzz: each reader's harness for FUZZ_SECONDS on FUZZ_JOBS processes.
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= $(JOBS)
FUZZ_READERS ?= gif tiff velk raw png jpeg

.PHONY: all deps release testbuild run test bench fuzzbuild fuzz clean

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

# The readers' libFuzzer harnesses, the whole tree built by clang with the
# sanitizers; each run starts from the seeds kept in tests/fuzz/corpus and
# says its figures; status 1 when any reader had a finding.
fuzzbuild: deps
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Release -DVELK_FUZZ=ON \
	  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
	cmake --build build/fuzz --target fuzzers -j $(JOBS)

fuzz: fuzzbuild
	@found=0; for r in $(FUZZ_READERS); do \
	  sh tests/fuzz/campaign.sh $$r $(FUZZ_SECONDS) $(FUZZ_JOBS) build/fuzz || found=1; \
	done; exit $$found

clean:
	rm -rf build
