// Watches a download for a stall: a server that sends nothing, or so little that the issue
// would never arrive (a drip), for a whole window of stallMs: fewer than kLeastBytes in it.
// Then the download is aborted (controller) and stalled is set. got(n) counts what arrived.
export const kLeastBytes = 1024;

export class StallWatch {
  constructor(controller, stallMs) {
    this.stalled = false;
    this.bytes = 0;  // in the window now running
    this.timer = setInterval(() => {
      if (this.bytes >= kLeastBytes) {
        this.bytes = 0;
        return;
      }
      this.stalled = true;
      this.stop();
      controller.abort();
    }, stallMs);
  }

  got(count) {
    this.bytes += count;
  }

  // The server answered (it asked the page to wait): the window now running is no stall.
  answered() {
    this.bytes = Math.max(this.bytes, kLeastBytes);
  }

  stop() {
    clearInterval(this.timer);
  }
}

// What the page says of a stall, in seconds.
export function stallSentence(stallMs) {
  return `the server sent less than ${kLeastBytes.toLocaleString('en')} bytes in ${Math.round(stallMs / 1000)} seconds`;
}
