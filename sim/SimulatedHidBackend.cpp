/*
 * Serves the host-side HID calls from a SimHub that every simulated device shares; the hub's mutex
 * guards its weak list of products, its listing counter, record limit and transfer clock, and this
 * class's own flags. Devices made by the Add methods are kept alive in devices_, while listing,
 * presence checks and opening walk the hub's list and skip expired or unplugged products. Once
 * firmware threads have been started, AdoptProducts also starts them for devices added later.
 */
#include "sim/SimulatedHidBackend.h"

#include <algorithm>
#include <cerrno>

#include "sim/SimConnection.h"
#include "sim/SimReportLayout.h"

namespace korvalen::sim {

SimulatedHidBackend::SimulatedHidBackend(std::shared_ptr<SimClock> clock)
    : hub_(std::make_shared<SimHub>(clock ? std::move(clock) : std::make_shared<RealClock>())) {}

SimulatedHidBackend::~SimulatedHidBackend() {
  // The threads are stopped before any member goes, so no firmware runs against a half-destroyed
  // backend.
  firmwareThreads_.StopAll();
}

int SimulatedHidBackend::NextSerial() {
  std::lock_guard lock(hub_->mutex);
  return hub_->nextSerial++;
}

std::shared_ptr<SimKeyboard> SimulatedHidBackend::AddKeyboard() {
  // The serial is drawn under the lock, so concurrent calls get distinct serials. AdoptProducts
  // takes the lock itself and therefore runs after the guarded block.
  auto device = SimKeyboard::Create(hub_, NextSerial());
  {
    std::lock_guard lock(hub_->mutex);
    devices_.push_back(device);
  }
  AdoptProducts();
  return device;
}

std::shared_ptr<SimMouse> SimulatedHidBackend::AddMouse() {
  auto device = SimMouse::Create(hub_, NextSerial());
  {
    std::lock_guard lock(hub_->mutex);
    devices_.push_back(device);
  }
  AdoptProducts();
  return device;
}

std::shared_ptr<SimMousePad> SimulatedHidBackend::AddMousePad() {
  auto device = SimMousePad::Create(hub_, NextSerial());
  {
    std::lock_guard lock(hub_->mutex);
    devices_.push_back(device);
  }
  AdoptProducts();
  return device;
}

std::shared_ptr<SimHeadset> SimulatedHidBackend::AddHeadset() {
  auto device = SimHeadset::Create(hub_, NextSerial());
  {
    std::lock_guard lock(hub_->mutex);
    devices_.push_back(device);
  }
  AdoptProducts();
  return device;
}

void SimulatedHidBackend::SetEnumerationFails(bool fails) {
  std::lock_guard lock(hub_->mutex);
  // The counter moves only on a real change, so setting the same value twice does not look like a
  // new listing.
  if (enumerationFails_ != fails) ++hub_->listingChanges;
  enumerationFails_ = fails;
}

uint64_t SimulatedHidBackend::ListingGeneration() {
  std::lock_guard lock(hub_->mutex);
  // A product dropped by its owner leaves the listing without an unplug.
  const auto gone = std::remove_if(hub_->products.begin(), hub_->products.end(),
                                   [](const std::weak_ptr<SimProduct>& p) { return p.expired(); });
  // However many products expired, the generation advances once.
  if (gone != hub_->products.end()) {
    hub_->products.erase(gone, hub_->products.end());
    ++hub_->listingChanges;
  }
  return hub_->listingChanges;
}

bool SimulatedHidBackend::Enumerate(std::vector<HidInterfaceRecord>* interfaces) {
  if (interfaces == nullptr) return false;
  // The output is cleared before the lock, so a failing listing leaves it empty.
  interfaces->clear();
  std::lock_guard lock(hub_->mutex);
  if (enumerationFails_) return false;
  for (const auto& weak : hub_->products) {
    auto product = weak.lock();
    if (!product || !product->PluggedLocked()) continue;
    const HidAttributes attributes = product->Attributes();
    for (size_t i = 0; i < product->CollectionCount(); ++i) {
      const SimCollectionSpec& spec = product->CollectionSpec(int(i));
      // The simulator's own descriptor reader, so that the program's parser is checked against
      // something other than itself.
      const SimReportLayout layout = ReadReportLayout(spec.descriptor);
      HidInterfaceRecord record;
      record.path = product->PathLocked(int(i));
      record.vendorId = attributes.vendorId;
      record.productId = attributes.productId;
      record.interfaceNumber = spec.interfaceNumber;
      record.collectionNumber = spec.collectionNumber;
      record.usagePage = layout.usagePage;
      record.usage = layout.usage;
      interfaces->push_back(std::move(record));
    }
  }
  return true;
}

bool SimulatedHidBackend::IsPresent(const std::string& path) {
  std::lock_guard lock(hub_->mutex);
  for (const auto& weak : hub_->products) {
    auto product = weak.lock();
    if (product && product->PluggedLocked() && product->FindCollectionLocked(path) >= 0) {
      return true;
    }
  }
  return false;
}

HidOpenResult SimulatedHidBackend::OpenInterface(const std::string& path, bool read, bool write,
                                                 bool exclusive) {
  std::lock_guard lock(hub_->mutex);
  for (const auto& weak : hub_->products) {
    auto product = weak.lock();
    if (!product || !product->PluggedLocked()) continue;
    const int collection = product->FindCollectionLocked(path);
    if (collection < 0) continue;
    // Denial is checked only once a plugged product owns the path, so a denied but unplugged path
    // still reports NotFound.
    if (deniedPaths_.count(path))
      return HidOpenResult::Failed(HidOpenError::AccessDenied, EACCES, path);
    auto state = product->OpenLocked(collection, read, write, exclusive);
    // OpenLocked returning nothing is reported as Busy.
    if (!state) return HidOpenResult::Failed(HidOpenError::Busy, EBUSY, path);
    return std::make_shared<SimConnection>(hub_, product, std::move(state));
  }
  return HidOpenResult::Failed(HidOpenError::NotFound, ENOENT, path);
}

void SimulatedHidBackend::SetAccessDenied(const std::string& path, bool denied) {
  std::lock_guard lock(hub_->mutex);
  if (denied) {
    deniedPaths_.insert(path);
  } else {
    deniedPaths_.erase(path);
  }
}

void SimulatedHidBackend::SetRecordLimit(size_t limit) {
  std::lock_guard lock(hub_->mutex);
  hub_->recordLimit = limit;
}

void SimulatedHidBackend::SetTransferTiming(const SimTransferTiming& timing) {
  std::lock_guard lock(hub_->mutex);
  hub_->transfers.Configure(timing);
}

SimTransferTiming SimulatedHidBackend::TransferTiming() const {
  std::lock_guard lock(hub_->mutex);
  return hub_->transfers.Timing();
}

bool SimulatedHidBackend::StartFirmwareThreads() {
  std::vector<std::shared_ptr<SimProduct>> products;
  {
    std::lock_guard lock(hub_->mutex);
    // The flag is set first so that devices added from now on get threads through AdoptProducts;
    // the products are copied out so that Start runs without the hub's lock.
    firmwareThreaded_ = true;
    for (const auto& weak : hub_->products)
      if (auto product = weak.lock()) products.push_back(std::move(product));
  }
  return firmwareThreads_.Start(products);
}

void SimulatedHidBackend::StopFirmwareThreads() {
  {
    std::lock_guard lock(hub_->mutex);
    // Cleared before stopping, so a device added meanwhile does not start a new thread.
    firmwareThreaded_ = false;
  }
  firmwareThreads_.StopAll();
}

void SimulatedHidBackend::AdoptProducts() {
  bool threaded;
  {
    std::lock_guard lock(hub_->mutex);
    threaded = firmwareThreaded_;
  }
  if (threaded) StartFirmwareThreads();
}

}  // namespace korvalen::sim
