/*
 * Holds the table of jubtool's commands and what is derived from it. The usage texts print the
 * same options and operand limits that parseArguments enforces, so one table entry both documents
 * an option and makes it accepted. takeArguments joins the two for a command: it parses, prints
 * the help or the refusal, and returns the exit code to end with, or nothing when the command
 * should go on. What an option's value means is not checked here; parsing only sees that one is
 * there.
 */
#include "tools/command_line.h"

#include <cstdio>
#include <stdexcept>

#include "platform/ascii.h"
#include "tools/export/export_formats.h"
#include "tools/record/codecs.h"

namespace jub::tools {

namespace {

// Used with exit code 128, which usageOf prints as 128+N: Ctrl-C is signal 2, hence 130.
constexpr std::string_view kSignalExit = "interrupted by signal N (130 for Ctrl-C); nothing is left behind";

// record's --codec, --crf and --preset, described from the table of codecs.
struct CodecHelp {
  std::string codec, crf, preset;
};
const CodecHelp& codecHelp() {
  // Filled once by the lambda called on the spot, and kept until the program ends, so the command
  // table can use its texts at any time.
  static const CodecHelp help = [] {
    CodecHelp h;
    const auto rows = record::codecTable();
    std::vector<std::string> codecs, crfs, presets;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const record::CodecRow& row = rows[i];
      std::vector<std::string> files;
      for (std::string_view e : row.extensions) files.push_back("." + std::string(e));
      // A highestCrf of 0 marks a codec without a rate factor. It is described by its summary
      // instead, and is left out of the --crf help below.
      const std::string what = row.highestCrf > 0 ? "CRF " + std::to_string(row.defaultCrf) : std::string(row.summary);
      // The first row is the one labelled as the default, so the order of the codec table shows in
      // the help.
      codecs.push_back(std::string(row.name) + " (" + (i == 0 ? "default: " : "") + what + "; " + listed(files, " or ") + ")");
      if (row.highestCrf > 0) {
        crfs.push_back(std::string(row.name) + "'s (0 to " + std::to_string(row.highestCrf) + ", default " + std::to_string(row.defaultCrf) + ")");
      }
      if (!row.presetHelp.empty()) {
        // Names the default preset of the row's first encoder. A row with preset help therefore
        // needs at least one encoder, or front() has nothing to return.
        presets.push_back(std::string(row.name) + ": " + std::string(row.presetHelp) + " (default " + std::string(row.encoders.front().defaultPreset) + ")");
      }
    }
    // One line for the first two, the rest on the next (the usage's lines stay within 100 columns).
    for (std::size_t i = 0; i < codecs.size(); ++i) {
      // The separator goes before each entry but the first: " or" ahead of the last, a comma
      // otherwise, and a line break ahead of the third. Four codecs read "A, B,", then "C or D" on
      // a new line.
      if (i > 0) h.codec += std::string(i + 1 == codecs.size() ? " or" : ",") + (i == 2 ? "\n" : " ");
      h.codec += codecs[i];
    }
    h.crf = listed(crfs, " or ") + " constant rate factor";
    h.preset = listed(presets, "; ");
    return h;
  }();
  return help;
}

// Each entry gives the name, synopsis, summary, description, options, exit statuses, and the
// fewest and most operands. A line break in a synopsis starts another usage line, and one in a
// help text another indented line. An option whose value text is empty is a flag; otherwise that
// text names the value it takes.
std::vector<Command> makeCommands() {
  const CodecHelp& codecs = codecHelp();
  // The list of formats is made from kExportFormats, so a format added there appears in export's
  // help without a change here.
  std::string formats = "LIST: some of " + exporter::formatNames() + " (default all but zip):\n";
  for (const exporter::ExportFormat& f : exporter::kExportFormats) {
    formats += "  " + std::string(f.name) + ": " + std::string(f.summary) + "\n";
  }
  return {
      {"make-demo", "[--varied] DIR", "write the demo issue as DIR/JUB.EXE", "",
       {{"--varied", "", "the varied issue instead: the demo's layout and pictures, with accented letters,\n"
                         "lists, tables, code, diagrams and full documents (for tests)"}},
       {{0, "written"}, {1, "DIR/JUB.EXE cannot be written"}, {kExitCommandLine, "a bad command line"}}, 1, 1},
      {"verify", "FILE", "check an issue file; exit 0 only when every check holds",
       "checks FILE against the issue's layout and every block's format, and lists what it finds\n", {},
       {{0, "the issue is sound"},
        {kExitDamaged, "the issue is damaged (its findings are listed)"},
        {kExitCommandLine, "a bad command line, or FILE is no file to check (a folder, a FIFO, a device...)"}},
       1, 1},
      {"play", "[--issue FILE] [--granularity KB] [--clock HH:MM:SS] SCRIPT",
       "run the reader headless on a script of key presses and shots",
       "runs the whole reader without a window, many times faster than real time\n"
       "SCRIPT: one step a line: wait SECONDS, press KEY, release KEY, tap KEY,\n"
       "  hold KEY SECONDS, shot FILE.png, where, # comment; and first of all\n"
       "  open PLACE (a block's stem, as export names it, optionally @LINE)\n",
       {{"--issue", "FILE", "the issue file (default JUB.EXE here; its name in any case)"},
        {"--granularity", "KB", "the VESA window's granularity the emulated adapter reports: 64, 16, 4 or 1"},
        {"--clock", "HH:MM:SS", "the time of day the emulated PC starts at (default 12:00:00)"}},
       {{0, "the program's own exit code when it ends"},
        {kExitIssue, "the issue file cannot be used"},
        {kExitCommandLine, "a bad command line or script, or a place the issue does not have"},
        {kExitPlayStuck, "the program still ran long after the script ended"},
        {kExitShot, "a shot could not be written"},
        {kExitPlayShotsAfterEnd, "the issue ended before a shot of the script"}},
       1, 1},
      {"export", "FILE DIR [--formats LIST] [--force] [--author NAME] [--group NAME] [--date CCYYMMDD]\n"
                 "[--reader URL] [--site URL] [--lang CODE] [--include-issue] [--palette shown|file]",
       "write the issue as text, prose, ANSI art, XBin, PNG, a static HTML edition and a zip",
       "writes the issue FILE into the new folder DIR, one stem a block in every format, and\n"
       "index.json; only a complete DIR is ever left: nothing of a failed export, nothing lost\n"
       "of what stood at DIR\n" + formats,
       {{"--formats", "LIST", "the formats to write (zip alone: everything, and the archive)"},
        {"--force", "", "replace an existing DIR (moved aside first, removed once the new one stands)"},
        {"--author", "NAME", "the SAUCE records' author (up to 20 characters of code page 437)"},
        {"--group", "NAME", "the SAUCE records' group (the same)"},
        {"--date", "CCYYMMDD", "the SAUCE records' date"},
        {"--reader", "URL", "each HTML page links to the same place in the web edition at URL (http or https)"},
        {"--site", "URL", "the address html/ is published at (http or https): each page gets its canonical link,\n"
                          "and html/sitemap.xml lists them all"},
        {"--lang", "CODE", "the HTML pages' language, a BCP 47 tag (default en)"},
        {"--include-issue", "", "a copy of the issue file in html/issue/, linked from the contents"},
        {"--palette", "shown|file", "pictures in the colours the reader shows (its last fade-in level; the default)\n"
                                    "or with the values their palettes store"}},
       {{0, "written"},
        {kExitIssue, "the issue file cannot be used (damaged content is exported as it stands)"},
        {kExitCommandLine, "a bad command line, or DIR is or holds the issue file"},
        {kExitExportDir, "DIR exists (without --force), appeared meanwhile, or cannot be written"},
        {128, kSignalExit}},
       2, 2},
      {"record", "[--issue FILE] (--tour | SCRIPT) OUT [--size WxH | --master] [--codec CODEC] [--chroma 420|444]\n"
                 "[--crf N] [--preset P] [--threads N] [--cfr FPS] [--silent-audio] [--chapters FILE] [--force]\n"
                 "[--issue FILE] --tour --print-script",
       "record a reading as a video, every frame at its virtual time",
       "records a reading as a video: the steps of SCRIPT as `jubtool play` takes them, or with\n"
       "--tour a whole reading of the issue (--print-script writes that script out instead);\n"
       "every frame the display finishes that differs from the one before, at its virtual time\n"
       "(text 70.09, pictures 59.94 frames a second; a still screen again once a second), from 0,\n"
       "black until the first frame. After the script the reading goes on, as under play: the\n"
       "video ends when the issue ends, or once the screen (not a black pause) has stood still\n"
       "for a second after the script's end. Every place the reading enters is a chapter, titled\n"
       "as the HTML edition titles its page, from the frame where its fade-in begins.\n"
       "OUT: .mov (QuickTime), .mp4 (MPEG-4, for video sites), .mkv (Matroska) or .webm; the\n"
       "  Matroska and WebM muxers round every time to a millisecond, .mov and .mp4 keep it to\n"
       "  the microsecond. OUT is written complete or not at all; nothing else is left behind\n",
       {{"--issue", "FILE", "the issue file (default JUB.EXE here; its name in any case)"},
        {"--tour", "", "record the whole issue, every entry opened and every document read"},
        {"--print-script", "", "with --tour: write the tour's script out instead of recording"},
        {"--size", "WxH", "the picture (default 1440x1080; 4k: 2880x2160, 2160 lines at 4:3), each frame in its 4:3 box"},
        {"--master", "", "lossless, each frame as the display made it, at its own size: a video stream for\n"
                         "each of the display's sizes (720x400 text, 640x480 pictures; each shown 4:3), black\n"
                         "while the other is on screen, so the lighter of the two is the screen. .mov or .mkv"},
        {"--codec", "CODEC", codecs.codec},
        {"--chroma", "420|444", "h264's colour planes: 420 (default; every player plays it) or 444 (High 4:4:4: the\n"
                                "text's colours as sharp as its dots; Chromium and VLC play it)"},
        {"--crf", "N", codecs.crf},
        {"--preset", "P", codecs.preset},
        {"--threads", "N", "threads for each encoder (default: as the cores and the memory allow)"},
        {"--cfr", "FPS", "a constant frame rate instead of each frame at its own time: every frame at each tick\n"
                         "of FPS within its time on screen (an approximation of the exact times; 60 for editors)"},
        {"--silent-audio", "", "a silent audio track as long as the video (AAC; Opus in .webm)"},
        {"--chapters", "FILE", "also write the chapters as \"m:ss Title\" lines, as video sites read them from a\n"
                               "description (the first at 0:00)"},
        {"--memory", "MIB", "the memory the recording may hold (default 1024 MiB: at 1440x1080 every codec fits; a\n"
                            "size that does not is refused, naming the largest that does: 2568x1926 lossless, 3640x2730 h264)"},
        {"--verbose", "", "FFmpeg's and the encoders' own messages on standard error too"},
        {"--force", "", "replace an existing OUT"}},
       {{0, "written"},
        {kExitIssue, "the issue file cannot be used"},
        {kExitCommandLine, "a bad command line, script or place"},
        {kExitShot, "a shot could not be written"},
        {kExitRecordOut, "OUT exists (without --force) or cannot be written"},
        {128, kSignalExit}},
       0, 2},  // SCRIPT and OUT as --tour and --print-script want them: record checks
      {"places", "FILE", "list every place of an issue, one a line: its name, a tab and its title",
       "prints every place of the issue FILE as jub, play's open and the web edition's address take them\n", {},
       {{0, "listed"}, {kExitIssue, "the issue file cannot be used"}, {kExitCommandLine, "a bad command line"},
        {kExitPlacesOut, "the list could not be written (a full disk, a closed pipe)"}},
       1, 1},
  };
}

// text's lines, each after indent.
std::string indented(std::string_view text, std::string_view indent) {
  std::string out;
  // Runs once a line. A final line break adds no empty line, so "a\nb" and "a\nb\n" give the same
  // result, and an empty text gives an empty one.
  while (!text.empty()) {
    const auto end = text.find('\n');
    out += std::string(indent) + std::string(text.substr(0, end)) + "\n";
    // The test for npos matters: npos + 1 wraps round to 0, which would take the same text again
    // and never end the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return out;
}

}  // namespace

std::span<const Command> jubtoolCommands() {
  // Built on the first call and never changed afterwards, so the span, and the references
  // commandNamed returns, stay valid for the rest of the program.
  static const std::vector<Command> commands = makeCommands();
  return commands;
}

const Command& commandNamed(std::string_view name) {
  for (const Command& c : jubtoolCommands()) {
    if (c.name == name) return c;
  }
  // An unknown name here is a mistake in the program, not in the user's input, so it throws
  // instead of refusing. A name typed by the user has to be looked up in jubtoolCommands first.
  throw std::logic_error("no jubtool command " + std::string(name));
}

std::string usageOf(const Command& c) {
  std::string out;
  std::string_view synopsis = c.synopsis;
  // Prints each line of the synopsis as a usage line of its own. Only the first begins with
  // "usage: "; the others get seven spaces, the same width, so that every "jubtool" lines up. The
  // export command has two such lines.
  for (bool first = true; !synopsis.empty(); first = false) {
    const auto end = synopsis.find('\n');
    out += std::string(first ? "usage: " : "       ") + "jubtool " + std::string(c.name) + " " +
           std::string(synopsis.substr(0, end)) + "\n";
    synopsis = end == std::string_view::npos ? std::string_view() : synopsis.substr(end + 1);
  }
  // An empty description, as make-demo has, adds no line.
  out += indented(c.description, "  ");
  for (const Option& o : c.options) {
    const std::string head = std::string(o.name) + (o.value.empty() ? "" : " " + std::string(o.value));
    const std::string help = indented(o.help, "      ");
    out += "  " + head + "\n" + help;
  }
  out += "exit status:\n";
  for (const ExitStatus& e : c.exits) {
    // Code 128 is a marker in the table and not a status of its own: the real status is 128 plus
    // the signal's number.
    out += "  " + (e.code == 128 ? std::string("128+N") : std::to_string(e.code)) + "  " + std::string(e.meaning) + "\n";
  }
  return out;
}

std::string jubtoolUsage() {
  std::string out = "usage: jubtool COMMAND [ARGS]   (jubtool COMMAND --help for each; jubtool --version)\n";
  for (const Command& c : jubtoolCommands()) {
    // Only the first line of a synopsis is shown here, to keep the list of commands short. For a
    // one-line synopsis find returns npos and substr keeps all of it.
    std::string_view synopsis = c.synopsis.substr(0, c.synopsis.find('\n'));
    out += "  " + std::string(c.name) + " " + std::string(synopsis) + "\n" + "      " + std::string(c.summary) + "\n";
  }
  out += "export formats: " + exporter::formatNames() + "\n";
  return out;
}

// A flag is stored with an empty value, so has() is the way to ask for it; value() would return an
// empty string, not nullopt.
bool Arguments::has(std::string_view option) const {
  for (const Given& g : given_) {
    if (g.option == option) return true;
  }
  return false;
}

std::optional<std::string> Arguments::value(std::string_view option) const {
  // The loop does not stop at the first match, so the last one stored wins: after "--crf 18 --crf
  // 20" the value is "20". An option that was not given yields nullopt.
  std::optional<std::string> last;
  for (const Given& g : given_) {
    if (g.option == option) last = g.value;
  }
  return last;
}

// Goes through the arguments once from left to right and returns a sentence for the first fault,
// or nullopt. Options and operands may be mixed in any order. After a fault, out still holds what
// was read before it, so it should not be used.
std::optional<std::string> parseArguments(const Command& command, const std::vector<std::string_view>& args, Arguments& out) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // Help ends the parsing at once: later arguments are not read and missing operands do not
    // matter. A fault earlier on the line still comes first, so "verify A B --help" is refused
    // because of B.
    if (a == "--help" || a == "-h") {
      out.help = true;
      return std::nullopt;
    }
    // A lone "-" counts as an operand. Anything else that starts with a dash must match an
    // option's name exactly, so "--crf=18" is refused and "--" does not end the options.
    if (a.starts_with("-") && a != "-") {
      const Option* option = nullptr;
      for (const Option& o : command.options) {
        if (o.name == a) option = &o;
      }
      if (option == nullptr) return "unexpected argument '" + printable(a) + "'";
      if (option->value.empty()) {
        out.add(a, "");
      } else if (i + 1 < args.size()) {
        // Takes the next argument whatever it looks like, and the increment keeps the loop from
        // reading it again. In "--issue --help" the file is named "--help" and no help is shown.
        out.add(a, std::string(args[++i]));
      } else {
        return std::string(a) + " takes " + std::string(option->value);
      }
    } else if (out.operands.size() < command.maxOperands) {
      // Operands keep the order they were typed in, which is what tells FILE from DIR.
      out.operands.emplace_back(a);
    } else {
      return "unexpected argument '" + printable(a) + "'";
    }
  }
  // Can only be checked after the loop, since an operand may follow the options. "make-demo
  // --varied" alone ends here, as DIR is missing.
  if (out.operands.size() < command.minOperands) return "too few arguments";
  return std::nullopt;
}

std::optional<int> takeArguments(const Command& command, const std::vector<std::string_view>& args, Arguments& given) {
  if (auto bad = parseArguments(command, args, given)) return refuseCommandLine(command, *bad);
  // Help that was asked for goes to standard output and is a success. The comma operator drops the
  // result of fputs and returns 0.
  if (given.help) return std::fputs(usageOf(command).c_str(), stdout), 0;
  return std::nullopt;
}

// Returns the code it was given, so a command can print the sentence and end in one return
// statement.
int refuse(const std::string& sentence, int code) {
  std::fprintf(stderr, "jubtool: %s\n", sentence.c_str());
  return code;
}

int refuse(const Refusal& refusal) { return refuse(refusal.sentence, refusal.exitCode); }

// For faults in the command line itself: the command's usage follows the sentence, both on
// standard error, so standard output stays free of it.
int refuseCommandLine(const Command& command, const std::string& sentence) {
  std::fprintf(stderr, "jubtool: %s\n%s", sentence.c_str(), usageOf(command).c_str());
  return kExitCommandLine;
}

}  // namespace jub::tools
