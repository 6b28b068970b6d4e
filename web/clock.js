// The page's clock, which the reader's pacing, the keys' times and the gestures' timers read:
// the wall clock (performance.now() and the events' own time stamps), or, for a test of the
// page, a clock held still that moves only when the test advances it
// (jubPage.advance). Held, the reader runs exactly up to the moment the test names and sleeps
// there, at any machine's speed and load, so a frame compared with the headless player's is
// the frame of the same virtual moment, and a gesture's speed is the test's, not the machine's.
// Held only where a test asks for it before the page's scripts run (window.jubHeldClock, set
// by the test's browser): no address, link or query can hold a reader's page still.
const held = window.jubHeldClock === true;
let heldMs = 0;
let nextTimer = 1;
const timers = [];  // held: { due, id, fn }, by due, then by when they were set

export const clock = {
  held,
  now: () => (held ? heldMs : performance.now()),
  // When an event happened, on this clock.
  of: (event) => (held ? heldMs : event.timeStamp),
  // Runs fn ms from now; cancel(id) takes it back.
  after(ms, fn) {
    if (!held) return setTimeout(fn, ms);
    const timer = { due: heldMs + ms, id: nextTimer++, fn };
    timers.push(timer);
    timers.sort((a, b) => a.due - b.due || a.id - b.id);
    return timer.id;
  },
  cancel(id) {
    if (!held) return clearTimeout(id);
    const at = timers.findIndex((t) => t.id === id);
    if (at >= 0) timers.splice(at, 1);
  },
};

// Held: moves the clock on by ms. On the way every timer of the page fires at its moment, once
// caughtUp() has let the reader run up to it; resolves when the reader has run up to the end.
export async function advanceHeld(ms, caughtUp) {
  const end = heldMs + Math.max(0, ms);
  for (;;) {
    const timer = timers.length > 0 && timers[0].due <= end ? timers.shift() : null;
    heldMs = timer ? Math.max(heldMs, timer.due) : end;
    await caughtUp();
    if (!timer) return;
    timer.fn();
  }
}
