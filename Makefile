# The project's commands. Each one first installs what it needs, unless that is already there.

JOBS ?= $(shell nproc)
PRESET ?= linux
export JOBS

.PHONY: build windows test unit

## Builds the Linux programs into build/linux/bin.
build:
	@scripts/setup core desktop node
	@scripts/build linux

## Cross-builds the Windows programs into build/windows/bin.
windows:
	@scripts/setup core windows node
	@scripts/build windows

## Runs every test.
test:
	@scripts/test

## Runs the unit tests of one room: make unit ROOM=guard [PRESET=sanitize] [FILTER='Queue*']
unit:
	@scripts/unit $(PRESET) $(ROOM) $(if $(FILTER),--gtest_filter='$(FILTER)')
