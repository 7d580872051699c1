/*
 * Hands out message numbers from one process-wide table. On its first registration a name, folded
 * to upper case in ASCII, gets the next free number; afterwards it gets that same number, and a
 * mutex guards the table. The program's names and the game names all go through this one function,
 * so each number depends on the order of first registration within the process.
 */
#include "platform/RegisteredMessages.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>

namespace korvalen {
namespace {

constexpr uint32_t kFirstMessage = 0xC000;
constexpr uint32_t kLastMessage = 0xFFFF;

struct Registry {
  std::mutex mutex;
  std::unordered_map<std::string, uint32_t> numbers;
  uint32_t next = kFirstMessage;
};

// The function-local static is built on first use, and its construction is thread-safe.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Only a to z are folded; every other byte, including those of UTF-8 sequences, stays as it is.
std::string FoldCase(std::string_view name) {
  std::string key(name);
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  });
  return key;
}

}  // namespace

uint32_t RegisterWindowMessage(std::string_view name) {
  if (name.empty()) return 0;
  Registry& r = TheRegistry();
  std::string key = FoldCase(name);
  std::lock_guard lock(r.mutex);
  if (auto it = r.numbers.find(key); it != r.numbers.end()) return it->second;
  // After 0x4000 distinct names, next has passed 0xFFFF: every new name gets 0, while names
  // already held still resolve.
  if (r.next > kLastMessage) return 0;
  uint32_t number = r.next++;
  r.numbers.emplace(std::move(key), number);
  return number;
}

uint32_t RegisterProductMessage() {
  return RegisterWindowMessage(kProductMessageName);
}

ProgramMessages RegisterProgramMessages() {
  ProgramMessages m;
  m.product = RegisterProductMessage();
  m.settingsForward = RegisterWindowMessage(kSettingsForwardMessageName);
  m.lightingControlBroadcast = RegisterWindowMessage(kLightingControlBroadcastName);
  m.lightingControlSet = RegisterWindowMessage(kLightingControlSetName);
  m.deviceSummaryRequest = RegisterWindowMessage(kDeviceSummaryRequestName);
  m.reserved = RegisterWindowMessage(kReservedMessageName);
  return m;
}

std::array<uint32_t, 4> RegisterGameMessages() {
  std::array<uint32_t, 4> numbers{};
  for (size_t i = 0; i < kGameMessageNames.size(); ++i)
    numbers[i] = RegisterWindowMessage(kGameMessageNames[i]);
  return numbers;
}

bool IsGameMessageName(std::string_view name) {
  return std::find(kGameMessageNames.begin(), kGameMessageNames.end(), name) !=
         kGameMessageNames.end();
}

}  // namespace korvalen
