#include "hid/HidBackend.h"

#include <mutex>

namespace korvalen {

namespace {
std::mutex g_mutex;
std::shared_ptr<IHidBackend> g_backend;
}  // namespace

void SetHidBackend(std::shared_ptr<IHidBackend> backend) {
  std::lock_guard lock(g_mutex);
  g_backend = std::move(backend);
}

std::shared_ptr<IHidBackend> GetHidBackend() {
  std::lock_guard lock(g_mutex);
  return g_backend;
}

}  // namespace korvalen
