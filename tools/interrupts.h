// Interrupts of a long command (Ctrl-C, SIGTERM, SIGHUP): caught, so that the command can stop
// at its next safe point and remove what it had half written. A signal that was ignored when
// jubtool started (nohup, a background job) stays ignored.
#pragma once

namespace jub {

// Catches the three signals from now on.
void catchInterrupts();
// The signal caught, or 0 while none came.
int interruptSignal();

}  // namespace jub
