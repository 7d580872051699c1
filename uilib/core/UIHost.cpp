/*
 * Stores the one process-wide host pointer atomically for any thread.
 */
#include "uilib/core/UIHost.h"

#include <atomic>

namespace DuiLib {

namespace {
std::atomic<IUiHost*> g_host{nullptr};
}

void SetUiHost(IUiHost* host) { g_host.store(host); }
IUiHost* GetUiHost() { return g_host.load(); }

}  // namespace DuiLib
