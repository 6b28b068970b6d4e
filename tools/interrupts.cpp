/*
 * The handler only stores the signal's number in one flag, which the command polls through
 * interruptSignal or throwIfInterrupted. Nothing resets the flag, so later polls throw again.
 */
#include "tools/interrupts.h"

#include <csignal>
#include <initializer_list>

namespace jub {

namespace {
volatile std::sig_atomic_t caught = 0;
void onSignal(int signal) { caught = signal; }
}  // namespace

void catchInterrupts() {
  sigset_t caughtNow;
  sigemptyset(&caughtNow);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    // A null new action only reads the present disposition.
    struct sigaction was {};
    if (sigaction(s, nullptr, &was) == 0 && was.sa_handler != SIG_IGN) {
      std::signal(s, onSignal);
      sigaddset(&caughtNow, s);
    }
  }
  sigprocmask(SIG_UNBLOCK, &caughtNow, nullptr);  // one already waiting arrives now, at the handler
}

int interruptSignal() { return caught; }

void throwIfInterrupted() {
  if (caught != 0) throw Interrupted(caught);
}

}  // namespace jub
