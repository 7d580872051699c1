#pragma once
// A HID backend in front of another whose command reads can be held: a product that takes its
// time to answer.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hid/HidBackend.h"

namespace korvalen {

// Reads of command interfaces wait while the gate is closed: a product that takes its time to
// answer. Event interfaces (opened without write access) are not held: their readers sit in a
// read all the time, and one that starts its read after the gate closed must not count as the
// I/O worker waiting.
class GatedBackend : public IHidBackend {
 public:
  explicit GatedBackend(std::shared_ptr<IHidBackend> inner) : inner_(std::move(inner)) {}
  bool Enumerate(std::vector<HidInterfaceRecord>* interfaces) override {
    return inner_->Enumerate(interfaces);
  }
  bool IsPresent(const std::string& path) override { return inner_->IsPresent(path); }
  HidOpenResult OpenInterface(const std::string& path, bool read, bool write,
                              bool exclusive) override {
    HidOpenResult opened = inner_->OpenInterface(path, read, write, exclusive);
    if (!opened.connection || !write) return opened;
    return std::make_shared<Gated>(opened.connection, *this);
  }
  void SetOpen(bool open) {
    std::lock_guard lock(mutex_);
    open_ = open;
    changed_.notify_all();
  }
  int Waiting() {
    std::lock_guard lock(mutex_);
    return waiting_;
  }

 private:
  class Gated : public IHidConnection {
   public:
    Gated(std::shared_ptr<IHidConnection> inner, GatedBackend& gate)
        : inner_(std::move(inner)), gate_(gate) {}
    HidIoResult Read(uint8_t* buffer, size_t length, int timeoutMs) override {
      {
        std::unique_lock lock(gate_.mutex_);
        ++gate_.waiting_;
        gate_.changed_.wait(lock, [this] { return gate_.open_; });
        --gate_.waiting_;
      }
      return inner_->Read(buffer, length, timeoutMs);
    }
    HidIoResult Write(const uint8_t* buffer, size_t length, int timeoutMs) override {
      return inner_->Write(buffer, length, timeoutMs);
    }
    void Abort() override { inner_->Abort(); }
    HidAttributes Attributes() const override { return inner_->Attributes(); }
    std::vector<uint8_t> ReportDescriptor() const override { return inner_->ReportDescriptor(); }

   private:
    std::shared_ptr<IHidConnection> inner_;
    GatedBackend& gate_;
  };

  std::shared_ptr<IHidBackend> inner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  int waiting_ = 0;
};

}  // namespace korvalen
