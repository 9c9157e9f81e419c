/*
 * Builds the socket's path from the environment and tries one connection to it, closed again at
 * once. The answer holds for that moment only, and nothing is kept between calls.
 */
#include "platform/sdl/wayland_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace sdl {

bool WaylandCompositorListens() {
  if (std::getenv("WAYLAND_SOCKET") != nullptr) return true;  // handed over already open
  const char* name = std::getenv("WAYLAND_DISPLAY");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (name == nullptr) name = "wayland-0";
  if (name[0] != '/' && runtime == nullptr) return false;
  const std::string path = name[0] == '/' ? name : std::string(runtime) + "/" + name;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must be shorter than sun_path, so that a zero byte from the cleared address still
  // ends it.
  if (path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  const bool listens = connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(socket);
  return listens;
}

}  // namespace sdl
