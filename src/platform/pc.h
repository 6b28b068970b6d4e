// The emulated PC: one object that owns the VGA (CRTC, DAC, attribute palette, input status,
// text memory at B800h, 512 KB of display memory behind the VESA window at A000h), the video
// BIOS and VESA BIOS, the keyboard with its controller and BIOS buffer, the BIOS timer and DOS
// file services, all on one virtual clock.
//
// Time: nanoseconds since power-on. Every port access, BIOS and DOS call advances the clock by
// a fixed cost before it takes effect; memory accesses are free, except reads of the tick
// count. The raster, the retrace bits, the tick count and typematic repeats all follow from
// the clock. At every start of vertical retrace the host is called (Host::atRetrace).
//
// Frames: the start address is latched at the start of vertical retrace, preset row scan and
// line compare at the top of the frame; the DAC and text memory act at once, from the next
// scan line. (Display memory in mode 101h is drawn as it stands at the retrace: the program
// writes it only while the palette is black.)
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/bios_timer.h"
#include "platform/dos_files.h"
#include "platform/frame.h"
#include "platform/keyboard.h"
#include "platform/ports.h"
#include "platform/renderer.h"
#include "platform/scanout.h"
#include "platform/text_mode.h"
#include "platform/vga_crtc.h"
#include "platform/vga_dac.h"
#include "platform/vga_raster.h"

namespace jub {

struct PcConfig {
  std::filesystem::path currentDirectory = ".";
  std::vector<DosFiles::NamedFile> namedFiles{};  // files the DOS shows there under names of their own
  unsigned windowGranularityKb = 64;  // 64, 16, 4 or 1
  std::uint64_t startTimeOfDayNs = 12ull * 3600 * 1'000'000'000;
  PixelOrder pixelOrder = PixelOrder::Argb;  // how the frame's pixels lie, for the host that shows it
};

enum class VideoMode { Text3, Vesa101 };

struct PortAccess {
  std::uint64_t atNs;
  std::uint16_t port;
  std::uint8_t value;
  bool write;
};

class Pc {
 public:
  static constexpr std::uint64_t kPortNs = 1'000;
  static constexpr std::uint64_t kBiosCallNs = 5'000;
  static constexpr std::uint64_t kTickReadNs = 1'000;
  static constexpr std::uint64_t kDosCallNs = 50'000;
  static constexpr std::uint64_t kDosByteNs = 250;
  static constexpr std::uint16_t kTextSegment = 0xB800;
  static constexpr std::uint16_t kWindowSegment = 0xA000;

  Pc(PcConfig config, Host& host);
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  // --- the program's side ---------------------------------------------------------------
  std::uint8_t in(std::uint16_t port) {
    advance(kPortNs);
    if (port == kInputStatus && !tracing_) return raster_.status(now_);  // the program's busiest port
    return inSlow(port);
  }
  void out(std::uint16_t port, std::uint8_t value);
  // 16-bit OUT: low byte to port, high byte to port + 1 (two bus cycles).
  void outw(std::uint16_t port, std::uint16_t value);

  // Interrupt 10h.
  void setVideoMode(std::uint8_t mode);                                // AH=00h; only 03h
  void setCursorShape(std::uint8_t startLine, std::uint8_t endLine);   // AH=01h, CH, CL
  std::uint16_t vesaModeInfo(std::uint16_t mode, std::span<std::uint8_t, 256> block);  // 4F01h
  std::uint16_t vesaSetMode(std::uint16_t bx);                                         // 4F02h
  std::uint16_t vesaWindow(std::uint8_t bh, std::uint8_t bl, std::uint16_t dx);         // 4F05h

  // Interrupt 16h.
  bool biosKeyWaiting();         // AH=01h: true when ZF would be clear
  std::uint16_t biosReadKey();   // AH=00h: waits for a key, takes it out of the buffer

  // The tick count at 0000:046Ch, read in one 32-bit access.
  std::uint32_t readTickCount();

  // Busy waits, counted off: how many reads from now on (3DAh, the tick count) would all see
  // the value given, and how many checks for a key (AH=01h) would all find none, with nothing
  // falling due among them; passAccesses lets that many go by at once. A wait that skips them
  // reads what it would have read, at the same moments, in a fraction of the time. Nothing
  // is skipped while ports are traced (there every read is logged, and a test compares).
  std::uint64_t statusReadsAhead(std::uint8_t status);
  std::uint64_t tickReadsAhead(std::uint32_t count);
  std::uint64_t keyChecksAhead() const;
  void passAccesses(std::uint64_t count, std::uint64_t eachNs) { now_ += count * eachNs; }

  // Memory at segment:offset. Mapped: B800h (32 KB) in text mode, A000h (the 64 KB window) in
  // mode 101h. Anything else is a programming error.
  void writeMemory(std::uint16_t segment, std::uint16_t offset, std::span<const std::uint8_t> bytes);
  std::uint8_t peek(std::uint16_t segment, std::uint16_t offset);
  void poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);

  // Interrupt 21h.
  DosResult dosOpen(std::string_view name, std::uint8_t access);              // 3Dh
  DosResult dosSeek(std::uint16_t handle, std::uint32_t offset);              // 4200h
  DosResult dosRead(std::uint16_t handle, std::span<std::uint8_t> programData);  // 3Fh
  DosResult dosRead(std::uint16_t handle, std::uint16_t count, std::uint16_t segment, std::uint16_t offset);
  DosResult dosClose(std::uint16_t handle);                                   // 3Eh
  [[noreturn]] void dosTerminate(std::uint8_t exitCode);                      // 4Ch

  // --- the host's side -------------------------------------------------------------------
  std::uint64_t now() const { return now_; }
  std::uint64_t lastRetraceNs() const { return lastRetraceNs_; }
  std::uint64_t frameNs() const { return raster_.frameNs(); }
  void keyEvent(std::uint64_t atNs, KeyCode key, bool pressed);
  // The frame drawn up to the retrace now starting; valid inside Host::atRetrace.
  const Frame& frame();
  // Whether frame() would differ from the frame it last produced.
  bool frameChanged() const;

  // --- inspection, for tests and tools ---------------------------------------------------
  VideoMode mode() const { return mode_; }
  const VgaCrtc& crtc() const { return crtc_; }
  const VgaDac& dac() const { return dac_; }
  const Keyboard& keyboard() const { return keyboard_; }
  std::span<const std::uint8_t> textMemory() const { return textMemory_; }
  std::span<const std::uint8_t> displayMemory() const { return displayMemory_; }
  std::uint16_t windowPosition() const { return windowPosition_; }
  int openHandles() const { return dos_.openHandles(); }
  // Where the program last began to read a file after setting its position: the offset of the
  // block it read, when it read it, and a count that grows with every such read (0: none yet).
  // A host that names places learns from it which block is on screen.
  struct BlockRead {
    std::uint32_t offset = 0;
    std::uint64_t atNs = 0;
    std::uint64_t count = 0;
  };
  const BlockRead& lastBlockRead() const { return lastBlockRead_; }
  std::uint64_t retraceCount() const { return retraceCount_; }
  int rasterLine() const { return raster_.lineAt(now_); }
  // What the display latched for the frame being drawn (start address at the last retrace,
  // preset row scan at the top of this frame). Inside Host::atRetrace: the frame just drawn.
  std::uint16_t latchedStartAddress() const { return scanout_.latchedStartAddress(); }
  std::uint8_t latchedPresetRowScan() const { return scanout_.latchedPresetRowScan(); }
  // Records every port access while on (only those to the given ports, when any are given);
  // the log is cleared when tracing starts.
  void tracePorts(bool on, std::vector<std::uint16_t> onlyPorts = {});
  const std::vector<PortAccess>& portTrace() const { return trace_; }

 private:
  void advance(std::uint64_t ns) {
    now_ += ns;
    if (now_ >= nextEventNs_) runDueEvents();
  }
  void runDueEvents();
  std::uint8_t inSlow(std::uint16_t port);
  void retrace();
  void restartRaster(const RasterTiming& timing);
  // The beam is past the start of vertical retrace: the frame being drawn has been handed
  // out, so a change now belongs to the next one.
  bool beamPastRetraceStart() const;
  // Memory at segment:offset and which memory it is: text memory, or display memory through
  // the window; offset: from that memory's start.
  struct Mapped {
    std::span<std::uint8_t> bytes;
    bool text;
    std::size_t offset;
  };
  Mapped mapped(std::uint16_t segment, std::uint16_t offset, std::size_t count);
  // After memory changed: text memory meets the frame being drawn from the next line.
  void noteWritten(const Mapped& m);
  void record(std::uint16_t port, std::uint8_t value, bool write);
  void noteBlockRead(std::uint16_t handle);

  PcConfig config_;
  Host& host_;
  std::uint64_t now_ = 0;
  std::uint64_t nextEventNs_ = 0;
  std::uint64_t nextFrameStartNs_ = 0;
  std::uint64_t nextRetraceNs_ = 0;
  std::uint64_t lastRetraceNs_ = 0;
  std::uint64_t retraceCount_ = 0;

  VideoMode mode_ = VideoMode::Text3;
  Raster raster_{kMode3Timing, 0};
  VgaCrtc crtc_;
  VgaDac dac_;
  std::array<std::uint8_t, kTextMemoryBytes> textMemory_{};
  std::vector<std::uint8_t> displayMemory_;
  std::uint16_t windowPosition_ = 0;
  Keyboard keyboard_;
  BiosTimer timer_;
  DosFiles dos_;
  std::vector<std::uint8_t> readScratch_;
  // The position a seek set on this handle, until the first read from it.
  std::uint16_t seekHandle_ = 0;
  std::uint32_t seekOffset_ = 0;
  BlockRead lastBlockRead_;

  Scanout scanout_;
  bool insideRetrace_ = false;

  bool tracing_ = false;
  std::vector<std::uint16_t> tracedPorts_;
  std::vector<PortAccess> trace_;
};

}  // namespace jub
