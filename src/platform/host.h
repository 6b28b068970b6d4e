// What drives an emulated PC from outside: the window of the reader, or a script.
// The Pc calls its host at the start of every vertical retrace, with a HostView of itself.
// There the host may take the frame that has just been drawn, feed key events (at this
// retrace's time or later), and hold the program back to keep virtual time in step with its
// own clock. It may end the program at once by throwing ProgramExit. The program never sees
// the host.
//   No re-entry: atRetrace and beforeFileRead are called from inside one of the program's own
// calls (the port access or DOS read that reached the moment). A host must not call back into
// the program's side of the PC (ports, BIOS, DOS, memory writes) from them; the view it is
// given offers none of those.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jub {

class HostView;

class Host {
 public:
  virtual ~Host() = default;
  // Called once, when the Pc is built, before the program runs.
  virtual void attach(HostView& view) { (void)view; }
  // Called once a reading's program has ended (Reading::run), with the Pc still there: a host
  // that draws from the Pc's own frame draws what it still owes now.
  virtual void detach(HostView& view) { (void)view; }
  // Called at the start of every vertical retrace.
  virtual void atRetrace(HostView& view) = 0;
  // Called before the program's DOS read of count bytes at offset of the file it opened: a
  // host whose files arrive over a network waits here until those bytes are present. Virtual
  // time stands still meanwhile.
  virtual void beforeFileRead(std::uint32_t offset, std::size_t count) {
    (void)offset;
    (void)count;
  }
};

}  // namespace jub
