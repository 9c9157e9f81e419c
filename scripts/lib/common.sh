# Shared by the scripts: where the repository is, and installing what is missing.

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# What building needs, and what the tests need besides (an X server, real key
# presses, xwininfo, the core fonts that SDL draws its X11 dialogs with, a window
# manager for the end-to-end test under one, and zenity, the helper SDL runs for a
# box where it finds no X server, for the tests without a display, and setxkbmap for
# keys on a French layout; a headless Wayland compositor with its XWayland, key
# presses and screen captures there, jq to read its window tree, xhost to let the
# tests into its XWayland, and GNOME's compositor with a session bus of its own).
build_packages=(cmake ninja-build g++ libsdl2-dev libx11-dev libxext-dev libxrandr-dev
  libx11-xcb-dev libxcb-shm0-dev libxcb-damage0-dev libxcb-xfixes0-dev)
# What the program needs on a Wayland desktop without XWayland: SDL shows its
# windows there through OpenGL (EGL), and its message boxes with zenity.
wayland_packages=(libegl1 libgl1-mesa-dri zenity)
test_packages=(libgtest-dev clang xvfb xdotool x11-utils xfonts-base openbox x11-xkb-utils
  sway xwayland wtype grim jq x11-xserver-utils mutter dbus-daemon "${wayland_packages[@]}")
# The fuzz targets' runtime, for the clang installed (clang-14 in bookworm): looked
# up, not named, so the scripts follow Debian's version. Nothing without clang.
clang_runtime_package() {
  clang --version 2>/dev/null |
    sed -n 's/.*clang version \([0-9]*\)\..*/libclang-rt-\1-dev/p' | head -n 1
}
# What a run on a machine without a display needs.
headless_packages=(xvfb xdotool x11-utils)
# What the benchmarks need besides building: the default build configures the tests
# too, and they run on virtual X servers (xwininfo waits for each to answer).
bench_packages=(libgtest-dev xvfb x11-utils)

# What scripts/package needs: Debian's build flags and dpkg-shlibdeps, which read
# the package's dependencies from the binary.
package_packages=(dpkg-dev)
# What the Debian package's test needs: a fresh Debian root to install it in, and
# Debian's checks of the package and of its files.
package_test_packages=(mmdebstrap lintian desktop-file-utils appstream)

# The Windows executable, and Wine to run it: its Direct3D draws with OpenGL, here
# Mesa's software rasteriser through Xvfb's GLX; unzip for the Windows zip's test.
# Installed only where the scripts can; without them the .exe is not built or its
# test is skipped.
windows_packages=(g++-mingw-w64-x86-64)
wine_packages=(wine wine64 libgl1 libglx-mesa0 libgl1-mesa-dri unzip)
# The browser build and its tests: Emscripten, headless Chromium, and Debian's own
# Python with its WebSocket client to speak the DevTools protocol. Installed only as
# root, like the Windows tools; without them the browser is left out.
web_packages=(emscripten chromium python3-websocket)

say() { printf '%s\n' "$*"; }

# Prints what the browser build and its tests need that is not there; nothing when
# all is.
missing_web_tools() {
  local missing=()
  command -v em++ >/dev/null || missing+=(Emscripten)
  command -v "${QUORVANE_CHROMIUM:-chromium}" >/dev/null || missing+=(Chromium)
  /usr/bin/python3 -c 'import websocket' 2>/dev/null || missing+=(python3-websocket)
  printf '%s' "${missing[*]}"
}

# Installs the named Debian packages that are missing: with apt-get when run as
# root, otherwise it prints the command to run and stops.
ensure_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^ii' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    say "Quorvane needs these Debian packages: ${missing[*]}"
    say "Install them with:"
    say "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
  say "Installing ${missing[*]} ..."
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# The same, only as root: elsewhere what is missing is left out, and what needs it
# is skipped.
install_if_root() {
  [ "$(id -u)" -eq 0 ] && ensure_packages "$@"
  return 0
}

# Emscripten's JavaScript tools need the modules Debian installs for them (acorn),
# which a node that is not Debian's own does not look for.
[ -d /usr/share/nodejs ] && export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

jobs=$(nproc 2>/dev/null || echo 2)
