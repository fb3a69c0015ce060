# The two commands a new machine needs:
#   make run    install what is missing, build, start the program
#   make test   install what is missing, build, run every test
SHELL := /bin/bash
PACKAGES := $(shell cat deps/*.txt | sed -e 's/\#.*//' | xargs)
JOBS ?= $(shell nproc)

.PHONY: run test deps build build-asan build-fuzz test-main test-asan test-fuzz release bench package clean

run: build
	./build/dev/quorvel_path

test: test-main test-asan test-fuzz

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done | xargs); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=; elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then SUDO=sudo; else \
	    echo "Please run: sudo apt-get install -y $$missing"; exit 1; fi; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq --no-install-recommends $$missing >/dev/null; \
	fi
	@command -v npm >/dev/null || { echo "Installing: nodejs npm"; $$( [ "$$(id -u)" = 0 ] || echo sudo ) apt-get install -y -qq nodejs npm >/dev/null; }
	@[ -d tests/ts/node_modules/typescript ] && [ -d tests/ts/node_modules/@types/node ] || (cd tests/ts && npm ci --no-audit --no-fund --silent)

build: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

build-fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

test-main: build
	tools/with-display ctest --test-dir build/dev --output-on-failure -j $(JOBS) -LE bench

test-asan: build-asan
	ctest --test-dir build/asan --output-on-failure -j $(JOBS)

test-fuzz: build-fuzz
	ctest --test-dir build/fuzz --output-on-failure -j $(JOBS)

release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

# The Debian package for a system install: optimised, installed under /usr, without the
# self-updater (the package manager updates it) and without the tests.
package: deps
	cmake --preset release -B build/package -DQP_SELF_UPDATE=OFF -DQP_TESTS=OFF -DQP_BENCH=OFF >/dev/null
	cmake --build build/package -j $(JOBS) --target package
	@ls build/package/*.deb

bench: release
	tools/with-display ctest --test-dir build/release --output-on-failure -L bench -V

clean:
	rm -rf build
