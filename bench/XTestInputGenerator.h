#pragma once
// Real input for the responsiveness harness under an X server: a thread on an X connection of
// its own moves the pointer through XTEST at a fixed rate (a 1000 Hz mouse) and clicks a button
// and strikes a key now and then, all in a corner of the screen away from the program's window,
// so only a system-wide capture sees them.

#include <atomic>
#include <string>
#include <thread>

namespace korvalen {

class XTestInputGenerator {
 public:
  struct Area {
    int left = 0;
    int top = 0;
    int size = 0;  // the pointer moves inside this square
  };
  XTestInputGenerator(std::string display, int movesPerSecond, int strokeEveryMs, Area area);
  ~XTestInputGenerator();
  XTestInputGenerator(const XTestInputGenerator&) = delete;
  XTestInputGenerator& operator=(const XTestInputGenerator&) = delete;

  // False with `error` set when the display cannot be opened or has no XTEST.
  bool Start(std::string* error);
  void Stop();

  uint64_t SentMoves() const { return moves_.load(); }
  uint64_t SentStrokes() const { return strokes_.load(); }

 private:
  void Run(void* display);

  const std::string displayName_;
  const int movesPerSecond_;
  const int strokeEveryMs_;
  const Area area_;
  std::atomic<uint64_t> moves_{0};
  std::atomic<uint64_t> strokes_{0};
  std::atomic<bool> quit_{false};
  std::thread worker_;
};

}  // namespace korvalen
