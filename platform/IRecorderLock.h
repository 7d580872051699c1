#pragma once
// One music recorder per session: the recorder that holds this lock records; another program's
// recorder that holds it keeps ours from starting.

namespace korvalen {

class IRecorderLock {
 public:
  virtual ~IRecorderLock() = default;
  // True when this program holds the lock (it had it already, or took it now); false while
  // another recorder holds it.
  virtual bool Acquire() = 0;
  virtual void Release() = 0;
};

}  // namespace korvalen
