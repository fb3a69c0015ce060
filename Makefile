# The two commands a new machine needs:
#   make run    install what building and running need, build, start the program
#   make test   install what the tests need too, build everything, run every test
SHELL := /bin/bash
# ccache finds the objects of another checkout of the project (paths relative to it; the build
# folder's own path left out of debug builds' hashes).
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1
JOBS ?= $(shell nproc)
# More configure options, e.g. CMAKE_FLAGS=-DQP_WERROR=ON (what CI passes).
CMAKE_FLAGS ?=
# The Debian packages of the lists named, without comments.
packages = $(shell sed -e 's/\#.*//' $(1) | xargs)
RUN_PACKAGES := $(call packages,deps/run.txt)
TEST_PACKAGES := $(call packages,deps/test.txt deps/package.txt)

# Installs the missing packages of $(1): as root, or through sudo where it exists and may be used
# without a password prompt; otherwise prints the command to run and stops.
define install
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done | xargs); \
	$(2) \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=; elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then SUDO=sudo; else \
	    echo "Please run: sudo apt-get install -y --no-install-recommends $$missing"; exit 1; fi; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq --no-install-recommends $$missing >/dev/null; \
	fi
endef

.PHONY: run test deps deps-test build build-tests build-asan build-fuzz test-main test-asan test-fuzz release bench package clean

run: build
	./build/dev/quorvel_path

test: test-main test-asan test-fuzz

deps:
	$(call install,$(RUN_PACKAGES))

# npm comes with Debian's nodejs and npm packages unless the machine has it already.
deps-test: deps
	$(call install,$(TEST_PACKAGES),command -v npm >/dev/null || missing="$$missing nodejs npm";)
	@[ -d tests/ts/node_modules/typescript ] && [ -d tests/ts/node_modules/@types/node ] || (cd tests/ts && npm ci --no-audit --no-fund --silent)

# `make run` on a new build folder leaves the tests and benchmarks out (their packages are not
# installed then); a folder configured by `make test` keeps them.
build: deps
	@if [ -f build/dev/CMakeCache.txt ]; then cmake --preset dev $(CMAKE_FLAGS) >/dev/null; \
	 else cmake --preset dev -DQP_TESTS=OFF -DQP_BENCH=OFF $(CMAKE_FLAGS) >/dev/null; fi
	cmake --build --preset dev -j $(JOBS)

build-tests: deps-test
	cmake --preset dev -DQP_TESTS=ON -DQP_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset dev -j $(JOBS)

build-asan: deps-test
	cmake --preset asan $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset asan -j $(JOBS)

build-fuzz: deps-test
	cmake --preset fuzz $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

test-main: build-tests
	tools/with-display ctest --preset dev -j $(JOBS)

test-asan: build-asan
	ctest --preset asan -j $(JOBS)

test-fuzz: build-fuzz
	ctest --preset fuzz -j $(JOBS)

# A release build needs QP_UPDATE_PUBLIC_KEY (in CMAKE_FLAGS or already configured);
# `make release UNSIGNED=1` builds one without it, which says so in About.
UNSIGNED ?=
release: deps
	cmake --preset release -DQP_UNSIGNED_RELEASE=$(if $(UNSIGNED),ON,OFF) $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset release -j $(JOBS)

# The Debian package for a system install: optimised, installed under /usr, without the
# self-updater (the package manager updates it) and without the tests.
package: deps
	$(call install,$(call packages,deps/package.txt))
	cmake --preset release -B build/package -DQP_SELF_UPDATE=OFF -DQP_TESTS=OFF -DQP_BENCH=OFF >/dev/null
	cmake --build build/package -j $(JOBS) --target package
	@ls build/package/*.deb

# The benchmarks measure a release build; they need no signing key.
bench: deps-test
	$(MAKE) release UNSIGNED=1
	tools/with-display ctest --preset bench

clean:
	rm -rf build
