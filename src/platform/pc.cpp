/*
 * Keeps the machine's devices in step on one clock, now_. Program calls add their cost through
 * advance(), which runs keyboard, frame-start and retrace events that have fallen due; except in
 * the DOS reads, this happens before the call acts. nextEventNs_ holds the earliest of the three
 * event times, so code that moves one of them must refresh it. Writes that alter the picture are
 * reported to scanout_, and the host collects the finished frame during the retrace.
 */
#include "platform/pc.h"

#include <algorithm>
#include <string>

#include "platform/errors.h"
#include "platform/host_view.h"
#include "platform/ports.h"
#include "platform/vesa.h"

namespace jub {

Pc::Pc(PcConfig config, Host& host)
    : config_(std::move(config)),
      host_(host),
      displayMemory_(kDisplayMemoryBytes),
      timer_(config_.startTimeOfDayNs),
      dos_(config_.currentDirectory, config_.namedFiles) {
  if (!isOfferedGranularity(config_.windowGranularityKb)) {
    throw ProgrammingError("window granularity of " + std::to_string(config_.windowGranularityKb) +
                           " KB; the adapter offers 64, 16, 4 or 1 KB");
  }
  // The largest 16-bit count, so the dosRead that goes through this buffer can take first(count)
  // without resizing.
  readScratch_.resize(0xFFFF);
  scanout_.setPixelOrder(config_.pixelOrder);
  restartRaster(kMode3Timing);
  // Attached last, when the raster and the event times already hold real values.
  HostView view(*this);
  host_.attach(view);
}

// --- time and events -----------------------------------------------------------------------

void Pc::runDueEvents() {
  // One long call can pass several events, so the loop goes on until the earliest lies ahead. Each
  // is handled at its own time, next, while now_ already stands at the end of the advance. On a
  // tie the keyboard goes first, then the frame start, then the retrace.
  for (;;) {
    const std::uint64_t keys = keyboard_.nextEventNs();
    const std::uint64_t next = std::min({nextFrameStartNs_, nextRetraceNs_, keys});
    if (next > now_) {
      nextEventNs_ = next;
      return;
    }
    if (keys == next) {
      keyboard_.runUntil(next);
    } else if (nextFrameStartNs_ == next) {
      scanout_.topOfFrame(crtc_);
      // Asking from next + 1 steps past the event just handled; getting the same time back would
      // keep the loop from ending.
      nextFrameStartNs_ = raster_.nextFrameStart(next + 1);
    } else {
      // Both times are set before the host is called, so lastRetraceNs() already names this
      // retrace inside Host::atRetrace.
      lastRetraceNs_ = next;
      nextRetraceNs_ = raster_.nextRetraceStart(next + 1);
      retrace();
    }
  }
}

void Pc::retrace() {
  ++retraceCount_;
  scanout_.beginRetrace();
  insideRetrace_ = true;
  // Clears the flag on leaving the function, even when the host throws, so frame() cannot be
  // called later outside a retrace.
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{insideRetrace_};
  HostView view(*this);
  host_.atRetrace(view);
  scanout_.afterRetrace(crtc_, dac_, textMemory_);
}

// Callers set the CRTC, the colours and the text memory first, because scanout_.restart() is
// handed them here.
void Pc::restartRaster(const RasterTiming& timing) {
  raster_.restart(timing, now_);
  scanout_.restart(crtc_, dac_, textMemory_);
  nextFrameStartNs_ = raster_.nextFrameStart(now_ + 1);
  nextRetraceNs_ = raster_.nextRetraceStart(now_);
  nextEventNs_ = std::min({nextFrameStartNs_, nextRetraceNs_, keyboard_.nextEventNs()});
}

bool Pc::beamPastRetraceStart() const { return raster_.lineAt(now_) >= raster_.timing().retraceStartLine; }

void Pc::keyEvent(std::uint64_t atNs, KeyCode key, bool pressed) {
  keyboard_.keyEvent(atNs, key, pressed);
  // A new key can only bring the next event forward; a later one is found when runDueEvents()
  // works out the minimum again.
  nextEventNs_ = std::min(nextEventNs_, keyboard_.nextEventNs());
}

// --- frames -------------------------------------------------------------------------------

const Frame& Pc::frame() {
  if (!insideRetrace_) throw ProgrammingError("Pc::frame() outside a vertical retrace");
  // The picture is taken from the start of display memory, wherever the window stands.
  return scanout_.frame({mode_ == VideoMode::Text3, crtc_, dac_, std::span(displayMemory_).first(kPictureFrameWidth * kPictureFrameHeight), retraceCount_});
}

bool Pc::frameChanged() const { return scanout_.frameChanged(retraceCount_); }

// --- ports ----------------------------------------------------------------------------------

void Pc::tracePorts(bool on, std::vector<std::uint16_t> onlyPorts) {
  tracing_ = on;
  tracedPorts_ = std::move(onlyPorts);
  if (on) trace_.clear();
}

void Pc::record(std::uint16_t port, std::uint8_t value, bool write) {
  if (!tracing_) return;
  if (!tracedPorts_.empty() && std::find(tracedPorts_.begin(), tracedPorts_.end(), port) == tracedPorts_.end()) return;
  trace_.push_back({now_, port, value, write});
}

// in() has already charged the access, so no time is added here. Ports without a case read as FFh.
std::uint8_t Pc::inSlow(std::uint16_t port) {
  std::uint8_t value = 0xFF;
  switch (port) {
    case kInputStatus: value = raster_.status(now_); break;
    case kCrtcIndex: value = crtc_.readIndex(); break;
    case kCrtcData: value = crtc_.readData(); break;
    case kDacReadIndex: value = dac_.readState(); break;
    case kDacWriteIndex: value = dac_.readWriteIndex(); break;
    case kDacData: value = dac_.readData(); break;
    case kKeyboardData: value = keyboard_.readData(); break;
    case kKeyboardStatus: value = keyboard_.readStatus(); break;
    default: break;
  }
  record(port, value, false);
  return value;
}

void Pc::out(std::uint16_t port, std::uint8_t value) {
  // Time passes first, so a retrace falling due during this access still sees the old register
  // values.
  advance(kPortNs);
  record(port, value, true);
  switch (port) {
    case kCrtcIndex: crtc_.writeIndex(value); break;
    case kCrtcData:
      if (crtc_.writeData(value) && !VgaCrtc::latchedByScanout(crtc_.readIndex())) scanout_.changed();
      break;
    case kDacReadIndex: dac_.writeReadIndex(value); break;
    case kDacWriteIndex: dac_.writeWriteIndex(value); break;
    case kDacData:
      if (dac_.writeData(value, raster_.lineAt(now_), beamPastRetraceStart())) scanout_.changed();
      break;
    default: break;
  }
}

// Costs two port accesses. For example, 120Ch sent to 3D4h selects register 0Ch, then writes 12h
// to it through 3D5h.
void Pc::outw(std::uint16_t port, std::uint16_t value) {
  out(port, static_cast<std::uint8_t>(value & 0xFF));
  out(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

// --- video BIOS and VESA -----------------------------------------------------------------

void Pc::setVideoMode(std::uint8_t mode) {
  advance(kBiosCallNs);
  if (mode != 0x03) throw ProgrammingError("video mode " + std::to_string(mode) + " is not offered; only 03h");
  mode_ = VideoMode::Text3;
  crtc_.setMode3();
  for (std::size_t i = 0; i < textMemory_.size(); i += 2) {
    textMemory_[i] = 0x20;
    textMemory_[i + 1] = 0x07;
  }
  // Still the line of the old raster, which restartRaster() replaces in the next step.
  dac_.loadTextColours(raster_.lineAt(now_), beamPastRetraceStart());
  restartRaster(kMode3Timing);
}

void Pc::setCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  advance(kBiosCallNs);
  // Goes to the CRTC directly, so the call costs one BIOS call and leaves no port trace. The index
  // register is left at 0Bh.
  crtc_.writeIndex(0x0A);
  crtc_.writeData(startLine);
  crtc_.writeIndex(0x0B);
  crtc_.writeData(endLine);
  scanout_.changed();
}

std::uint16_t Pc::vesaModeInfo(std::uint16_t mode, std::span<std::uint8_t, 256> block) {
  advance(kBiosCallNs);
  if (mode != kVesaMode101) return kVesaFailed;
  fillModeInfo101(config_.windowGranularityKb, block);
  return kVesaOk;
}

std::uint16_t Pc::vesaSetMode(std::uint16_t bx) {
  advance(kBiosCallNs);
  // Bit 15 asks to keep display memory and is masked off: 8101h sets the mode and keeps the
  // contents, 0101h clears them. Any other extra bit, as in 4101h, makes the call fail.
  if ((bx & 0x7FFF) != kVesaMode101) return kVesaFailed;
  mode_ = VideoMode::Vesa101;
  crtc_.setMode101();
  windowPosition_ = 0;
  if ((bx & 0x8000) == 0) std::fill(displayMemory_.begin(), displayMemory_.end(), std::uint8_t{0});
  restartRaster(kMode101Timing);
  return kVesaOk;
}

std::uint16_t Pc::vesaWindow(std::uint8_t bh, std::uint8_t bl, std::uint16_t dx) {
  advance(kBiosCallNs);
  if (bl != 0 || bh > 1) return kVesaFailed;
  // A query returns the position itself, not a status word.
  if (bh == 1) return windowPosition_;
  // Only the window's start must lie in memory. At 64 KB granularity 7 is accepted (448 KB) and 8
  // refused (512 KB); at finer steps the window may reach past the end, where mapped() refuses
  // access.
  if (static_cast<std::uint64_t>(dx) * config_.windowGranularityKb * 1024 >= kDisplayMemoryBytes) return kVesaFailed;
  windowPosition_ = dx;
  return kVesaOk;
}

// --- keyboard and timer BIOS ---------------------------------------------------------------

bool Pc::biosKeyWaiting() {
  advance(kBiosCallNs);
  return keyboard_.biosKeyWaiting();
}

std::uint16_t Pc::biosReadKey() {
  advance(kBiosCallNs);
  while (!keyboard_.biosKeyWaiting()) {
    // Jumps from event to event instead of polling. Retraces still run on the way, so the host
    // keeps being called while the program waits.
    now_ = std::max(now_, nextEventNs_);  // nothing happens before the next event
    runDueEvents();
  }
  return *keyboard_.biosTakeKey();
}

std::uint32_t Pc::readTickCount() {
  advance(kTickReadNs);
  return timer_.tickCount(now_);
}

namespace {
// Reads of readNs each from nowNs on that come before limitNs: at nowNs + k * readNs, k >= 1.
std::uint64_t readsBefore(std::uint64_t limitNs, std::uint64_t nowNs, std::uint64_t readNs) {
  // With now 0 and 1000 ns a read, a limit of 3000 gives 2: the reads at 1000 and 2000, since one
  // at the limit is too late. The comparison also keeps the unsigned subtraction from wrapping
  // when the limit is already past.
  return limitNs > nowNs + readNs ? (limitNs - 1 - nowNs) / readNs : 0;
}
}  // namespace

std::uint64_t Pc::statusReadsAhead(std::uint8_t status) {
  const std::uint64_t next = now_ + kPortNs;
  if (tracing_ || next >= nextEventNs_ || raster_.status(next) != status) return 0;
  // Stops short of the next event because passAccesses() moves the clock without running events.
  return readsBefore(std::min(raster_.statusHoldsUntil(next), nextEventNs_), now_, kPortNs);
}

// The BIOS's buffer changes only at a keyboard event.
std::uint64_t Pc::keyChecksAhead() const { return tracing_ ? 0 : readsBefore(nextEventNs_, now_, kBiosCallNs); }

std::uint64_t Pc::tickReadsAhead(std::uint32_t count) {
  const std::uint64_t next = now_ + kTickReadNs;
  if (tracing_ || next >= nextEventNs_ || timer_.tickCount(next) != count) return 0;
  return readsBefore(std::min(timer_.countHoldsUntil(next), nextEventNs_), now_, kTickReadNs);
}

// --- memory ---------------------------------------------------------------------------------

Pc::Mapped Pc::mapped(std::uint16_t segment, std::uint16_t offset, std::size_t count) {
  // Real-mode addressing: B800:0140 is B8140h, byte 320 of text memory. A block must fit wholly
  // inside the mapped area.
  const std::uint32_t linear = static_cast<std::uint32_t>(segment) * 16 + offset;
  if (mode_ == VideoMode::Text3 && linear >= 0xB8000 && linear + count <= 0xB8000 + kTextMemoryBytes) {
    return {std::span(textMemory_).subspan(linear - 0xB8000, count), true, linear - 0xB8000};
  }
  if (mode_ == VideoMode::Vesa101 && linear >= 0xA0000 && linear + count <= 0xA0000 + kWindowBytes) {
    // With position 3 and 64 KB granularity, A000:0010 is byte 3 * 65536 + 16 = 196624.
    const std::size_t base = static_cast<std::size_t>(windowPosition_) * config_.windowGranularityKb * 1024;
    const std::size_t at = base + (linear - 0xA0000);
    if (at + count <= displayMemory_.size()) return {std::span(displayMemory_).subspan(at, count), false, at};
  }
  char where[32];
  std::snprintf(where, sizeof where, "%04X:%04X", segment, offset);
  throw ProgrammingError(std::string("memory at ") + where + " (" + std::to_string(count) +
                         " bytes) is not mapped in the current video mode");
}

// m.bytes views the memory itself, so the new bytes must be in place before this call.
void Pc::noteWritten(const Mapped& m) {
  if (!m.text) {  // display memory is drawn as it stands at the retrace
    scanout_.changed();
    return;
  }
  const int line = raster_.lineAt(now_);
  scanout_.textWritten(m.offset, m.bytes, line, beamPastRetraceStart());
}

// Bytes written as they already stood change nothing on screen, and are not noted as a change:
// the status bar drawn again at every pass of a still document costs no frame.
void Pc::writeMemory(std::uint16_t segment, std::uint16_t offset, std::span<const std::uint8_t> bytes) {
  const Mapped m = mapped(segment, offset, bytes.size());
  if (std::equal(bytes.begin(), bytes.end(), m.bytes.begin())) return;
  std::copy(bytes.begin(), bytes.end(), m.bytes.begin());
  noteWritten(m);
}

std::uint8_t Pc::peek(std::uint16_t segment, std::uint16_t offset) { return mapped(segment, offset, 1).bytes[0]; }

void Pc::poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  const Mapped m = mapped(segment, offset, 1);
  if (m.bytes[0] == value) return;
  m.bytes[0] = value;
  noteWritten(m);
}

// --- DOS --------------------------------------------------------------------------------------

DosResult Pc::dosOpen(std::string_view name, std::uint8_t access) {
  advance(kDosCallNs);
  return dos_.open(name, access);
}

DosResult Pc::dosSeek(std::uint16_t handle, std::uint32_t offset) {
  advance(kDosCallNs);
  const DosResult r = dos_.seek(handle, 0, offset);
  if (!r.carry) {
    seekHandle_ = handle;
    seekOffset_ = offset;
  }
  return r;
}

// Counts just the first read after a seek; clearing seekHandle_ keeps the sequential reads that
// follow from being taken for new places.
void Pc::noteBlockRead(std::uint16_t handle) {
  if (handle != seekHandle_) return;
  lastBlockRead_ = {seekOffset_, now_, lastBlockRead_.count + 1};
  seekHandle_ = 0;
}

DosResult Pc::dosRead(std::uint16_t handle, std::span<std::uint8_t> programData) {
  if (programData.size() > 0xFFFF) throw ProgrammingError("DOS read of more than 65,535 bytes");
  host_.beforeFileRead(dos_.position(handle), programData.size());
  const DosResult r = dos_.read(handle, programData);
  noteBlockRead(handle);
  // Charged afterwards because the cost depends on the bytes delivered: 1000 bytes take 50,000 +
  // 250,000 ns, a failed read 50,000.
  advance(kDosCallNs + (r.carry ? 0 : r.ax) * kDosByteNs);
  return r;
}

DosResult Pc::dosRead(std::uint16_t handle, std::uint16_t count, std::uint16_t segment, std::uint16_t offset) {
  // Resolved before the file is touched, so a bad target throws without moving the file position.
  Mapped m = mapped(segment, offset, count);
  host_.beforeFileRead(dos_.position(handle), count);
  const DosResult r = dos_.read(handle, std::span(readScratch_).first(count));
  noteBlockRead(handle);
  if (!r.carry) std::copy_n(readScratch_.begin(), r.ax, m.bytes.begin());
  // A short read changes and reports only the bytes that arrived; the rest of the target stays as
  // it was.
  m.bytes = m.bytes.first(r.carry ? 0 : r.ax);
  if (!m.bytes.empty()) noteWritten(m);
  advance(kDosCallNs + (r.carry ? 0 : r.ax) * kDosByteNs);
  return r;
}

DosResult Pc::dosClose(std::uint16_t handle) {
  advance(kDosCallNs);
  // DOS may give the same handle number to the next file opened, which must not inherit this seek.
  if (handle == seekHandle_) seekHandle_ = 0;
  return dos_.close(handle);
}

void Pc::dosTerminate(std::uint8_t exitCode) {
  advance(kDosCallNs);
  // Leaves by exception, unwinding the program's own calls up to whoever catches ProgramExit.
  throw ProgramExit{exitCode};
}

}  // namespace jub
