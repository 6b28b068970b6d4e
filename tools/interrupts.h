// Interrupts of a long command (Ctrl-C, SIGTERM, SIGHUP): caught, so that the command can stop
// at its next safe point and remove what it had half written. A command catches them before
// its first real work, so that an interrupt at any moment gets its sentence. A signal that was
// ignored when jubtool started (nohup, a background job) stays ignored; one that was blocked
// (a signal mask inherited from the parent) is let through, so that it reaches the handler.
#pragma once

#include <stdexcept>

namespace jub {

// Catches the three signals from now on.
void catchInterrupts();
// The signal caught, or 0 while none came.
int interruptSignal();

// A command stopped by a signal at a safe point.
class Interrupted : public std::runtime_error {
 public:
  explicit Interrupted(int bySignal) : std::runtime_error("interrupted"), signal(bySignal) {}
  int signal;
};
// Throws Interrupted once a signal has come.
void throwIfInterrupted();

}  // namespace jub
