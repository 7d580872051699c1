// Works on a device's profile folder through the real profile code, in an endless loop, until it
// is killed: opens the folder as a start does, then adds, copies, renames, deletes, imports,
// exports and saves profiles at random. The kill test kills it at random moments and checks what
// it left.
//
// profile_saver <folder> <default profile> <exchange file> <seed> <signal fd>
//
// It writes "S" to the signal descriptor when it starts and "O" once the folder is open, so that
// the test can aim its kills at the start or at the operations whatever the process's speed.
//
// The first kProtectedProfiles profiles are never deleted; the test checks that they survive.

#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "profile/KeyboardProfiledata.h"
#include "profile/ProfileStore.h"

namespace {

constexpr int kProtectedProfiles = 3;
constexpr int kMostProfiles = 16;

}  // namespace

int main(int argc, char** argv) {
  using namespace korvalen;
  if (argc != 6) return 2;
  const int signal = std::atoi(argv[5]);
  if (::write(signal, "S", 1) != 1) return 4;
  const std::string defaults = argv[2];
  const std::string exchange = argv[3];
  std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)));

  CProfileStore store;
  store.SetFolder(argv[1]);
  if (!store.Open().ok()) return 3;
  if (::write(signal, "O", 1) != 1) return 4;
  CKeyboardProfiledata profile;
  profile.SetDefaultProfilePath(defaults);

  for (unsigned round = 0;; ++round) {
    const int count = store.List().Count();
    const int pick = static_cast<int>(random() % static_cast<unsigned>(count));
    switch (random() % 8) {
      case 0:
        if (count < kMostProfiles) store.Add();
        break;
      case 1:
        if (count < kMostProfiles) store.Copy(pick);
        break;
      case 2:
        if (count > kProtectedProfiles)
          store.Delete(kProtectedProfiles + pick % (count - kProtectedProfiles));
        break;
      case 3:
        store.Rename(pick, "名前 " + std::to_string(round));
        break;
      case 4:
        if (store.Export(pick, exchange).ok() && count < kMostProfiles) store.Import(exchange);
        break;
      default: {
        // What the device does with the selected profile: load it (completing it from the
        // factory profile) and save a change.
        store.Select(pick);
        profile.SetProfilePath(store.FilePathAt(pick));
        profile.LoadDocument(store.FilePathAt(pick));
        LightSetting light = profile.GetLightInfo();
        light.mode = static_cast<uint8_t>(round);
        profile.SetLightInfo(light);
        profile.Save();
        break;
      }
    }
  }
}
