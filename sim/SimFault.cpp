/*
 * Builds SimFault values: each static factory starts from the struct's defaults and sets only the
 * kind and its own parameter. The const modifiers copy the fault and change only the command
 * filter, the count or the skip, so they chain, as in
 * SimFault::Status(0xFF).ForCommand(0x05).After(2).
 */
#include "sim/SimFault.h"

namespace korvalen::sim {

// The default kind is NoAnswer, so a default-built fault already is this one.
SimFault SimFault::NoAnswer() {
  return SimFault{};
}

SimFault SimFault::Late(int delayMs) {
  SimFault f;
  f.kind = SimFaultKind::LateAnswer;
  f.delayMs = delayMs;
  return f;
}

SimFault SimFault::Status(uint8_t status) {
  SimFault f;
  f.kind = SimFaultKind::Status;
  f.status = status;
  return f;
}

SimFault SimFault::Short(size_t length) {
  SimFault f;
  f.kind = SimFaultKind::ShortAnswer;
  f.length = length;
  return f;
}

SimFault SimFault::OtherCode(int strayAnswers, uint8_t otherCode) {
  SimFault f;
  f.kind = SimFaultKind::OtherCode;
  f.strayAnswers = strayAnswers;
  f.otherCode = otherCode;
  return f;
}

SimFault SimFault::WriteFails() {
  SimFault f;
  f.kind = SimFaultKind::WriteFails;
  return f;
}

SimFault SimFault::ForCommand(uint8_t code) const {
  SimFault f = *this;
  f.command = code;
  return f;
}

SimFault SimFault::Times(int n) const {
  SimFault f = *this;
  f.times = n;
  return f;
}

SimFault SimFault::After(int n) const {
  SimFault f = *this;
  f.skip = n;
  return f;
}

}  // namespace korvalen::sim
