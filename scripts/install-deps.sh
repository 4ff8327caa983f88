#!/usr/bin/env bash
# The one list of Debian 12 packages Lumo needs to build, run and test.
# Idempotent: installs only what is missing. Works as root or through sudo.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang-format
  # platform libraries
  libsdl2-dev libsdl2-ttf-dev librsvg2-dev libcairo2-dev libfontconfig-dev
  libsndfile1-dev libsoxr-dev libfluidsynth-dev libzip-dev portaudio19-dev libasound2-dev
  nlohmann-json3-dev libfmt-dev libspdlog-dev libcli11-dev
  # content: the General MIDI bank our scores render with, the CJK/Latin font
  timgm6mb-soundfont fonts-wqy-microhei fontconfig
  # the native audio and input library: JACK (whose dummy server the real-time tests play
  # through), XInput2 and evdev; XTEST and Xvfb press keys for its tests
  jackd2 libjack-jackd2-dev libxi-dev libxtst-dev libevdev-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev sox xvfb x11-utils xdotool
  # the fuzz targets: clang with its libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
  # remix tests: archives made with the zip command, Ogg Vorbis songs from the sound theme
  zip sound-theme-freedesktop
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
