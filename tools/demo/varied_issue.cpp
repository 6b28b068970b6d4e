/*
 * Builds a complete issue whose words are harder to draw and convert than plain prose.
 * makeVariedIssue gives composeIssue a set of callbacks, which return finished text pages or the
 * words of a menu. A document takes its heading and its first passage from a running number;
 * linesOf then turns one passage after another into lines with attributes, until the next no
 * longer fits. The word tables here are UTF-8 and pass through cp437 before they are measured, cut
 * or placed, since from then on one byte is one cell.
 */
#include "tools/demo/varied_issue.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "container/blocks.h"
#include "formats/cp437.h"
#include "tools/demo/compose_issue.h"
#include "tools/demo/demo_text.h"
#include "tools/demo/text_page.h"

namespace jub::demo {

namespace {

// Attributes are VGA text bytes, with the foreground in the low four bits. Those set here stay
// below 0x80, which leaves the blink bit clear.
constexpr std::uint8_t kRowZeroAttr = 0x0F;
constexpr std::uint8_t kFrameAttr = 0x05;  // the frame every issue's documents have
constexpr std::uint8_t kTextAttr = 0x07;
constexpr std::uint8_t kCodeAttr = 0x0A;
constexpr int kTextLeft = 5;
// Text covers columns 5 to 74, which leaves four blank columns on either side before the frame at
// 0 and 79.
constexpr int kTextWidth = 70;

// UTF-8 as code page 437 bytes (an issue's cells hold no control codes, so neither does this).
std::string cp437(std::string_view utf8) {
  auto out = cp437OfUtf8(utf8);
  // A character without a code stops the whole issue with an exception, so a new string in the
  // tables below may use only letters that the code page has.
  if (!out) throw std::logic_error("no code page 437 for '" + std::string(utf8) + "'");
  return *out;
}

// Splits text (code page 437 bytes) into lines of at most width, as a typist would: the
// blanks between words kept as typed (two after a sentence), none at a break, and a word
// too long for what is left of a row broken there with a hyphen.
std::vector<std::string> typeset(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t blanks = 0;
    while (i < text.size() && text[i] == ' ') ++blanks, ++i;
    std::size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    i = end;
    // The gap counts only between two words on the same line; at the start of a line the blanks
    // read before the word are dropped.
    const std::string gap = line.empty() ? "" : std::string(blanks, ' ');
    while (static_cast<int>(line.size() + gap.size() + word.size()) > width) {
      // The last 1 keeps a cell for the hyphen. With width 70, a line of 60, one blank and a word
      // of 20, room is 8: the line ends as 60 + 1 + 8 + 1 = 70 and 12 letters move on.
      const int room = width - static_cast<int>(line.size() + gap.size()) - 1;
      // Shorter words, or fewer than 4 free cells, are not split: the line closes as it is and the
      // word moves down whole.
      if (word.size() >= 12 && room >= 4) {  // break it: "Bildschirm-" / "speicher"
        line += gap + word.substr(0, static_cast<std::size_t>(room)) + "-";
        word.erase(0, static_cast<std::size_t>(room));
      }
      lines.push_back(line);
      line.clear();
      // Leave as soon as the rest fits a row: the loop's condition still counts the old gap, so a
      // rest of exactly width characters would otherwise push an empty line.
      if (static_cast<int>(word.size()) <= width) break;
    }
    line += (line.empty() ? "" : gap) + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// What real issues' documents hold and a plain page of prose does not, one kind a passage.
enum class Passage { Prose, List, Table, Code, Diagram, Letters, Markup };
constexpr Passage kPassages[] = {Passage::Prose, Passage::List, Passage::Table, Passage::Code, Passage::Diagram, Passage::Letters, Passage::Markup};

// Adjacent literals join without a separator, so the blank at the end of a piece matters. The last
// two pieces join on purpose into one long word with a hyphen of its own.
constexpr std::string_view kProse[] = {
    "Grüße aus Köln!  Das Café am Ärger-Platz öffnet um acht Uhr.  Señor Muñoz bestellt "
    "crème brûlée, der Kellner bringt Brötchen und sagt: «Ça va?»  Niemand "
    "weiß, warum die Bildschirmspeicherverwaltung so heißt, und warum in der Redaktion die "
    "Datenfernübertragungsgeschwindigkeitsmessung so lange dauert, weiß erst recht niemand.",
    "Déjà vu in der Redaktion: wieder kommt ein Leserbrief über Übergrößen, Öfen und Äpfel.  "
    "Wir antworten wie immer mit ½ Seite, ¼ Stunde Geduld und 100 % Überzeugung.  Zeichen-"
    "satzumwandlungsprogramme helfen nicht weiter.",
};

constexpr std::string_view kListItems[] = {
    "Erstens: eine Diskette mit der Ausgabe, nicht älter als zwei Jahre und nicht schreibgeschützt, "
    "damit der Zähler der Leser stimmt.",
    "Zweitens: ein Rechner mit VGA-Karte (Farbe), 640 KB Speicher und einer Tastatur mit Umlauten.",
    "Drittens: Geduld.",
};

// Table, code, diagram, letter and markup rows are placed as they stand, without typeset. From
// column 5, a row may have at most 74 characters: the 75th would overwrite the frame, and the 76th
// makes put throw.
constexpr std::string_view kTable[] = {
    "Modell          │ Baujahr │ Preis (DM) │ Größe",
    "────────────────┼─────────┼────────────┼───────",
    "Zenith Z-248    │   1985  │   3.499,-  │  ½ MB",
    "Tandon PCA-12   │   1986  │   2.799,-  │  1 MB",
    "Schneider Euro  │   1988  │   1.298,-  │  ¼ MB",
};

constexpr std::string_view kCode[] = {
    "    /* Zähle die Zeichen < 80h & > 7Fh */",
    "    for (i = 0; i <= 79; i++) {",
    "        if (zeile[i] > 0x7F && modus != \"ascii\") n++;",
    "    }",
    "    printf(\"%d Zeichen <&> '%s'\\n\", n, name);",
};

constexpr std::string_view kDiagram[] = {
    "    ┌────────────┐        ┌─────────────┐        ┌──────────┐",
    "    │ JUB.EXE    ├──────>─┤ Lesen (DOS) ├──────>─┤ Anzeige  │",
    "    └────────────┘        └──────┬──────┘        └──────────┘",
    "                                 v",
    "                          ╔══════════════╗",
    "                          ║ Tastatur ±   ║",
    "                          ╚══════════════╝",
};

constexpr std::string_view kLetters[] = {
    "Ç ü é â ä à å ç ê ë è ï î ì Ä Å É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ",
    "á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « » α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩",
    "≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■",
};

// To the page these are ordinary characters. The second row already looks escaped, so a markup
// writer has to escape its ampersands again for the row to read the same.
constexpr std::string_view kMarkup[] = {
    "<b>kein Fett</b> & \"Zitat\" 'Apostroph' <script>alert(1)</script>",
    "&amp; &lt; &#x41; ]]> <!-- nichts -->",
};

constexpr std::string_view kHeadings[] = {
    "Grüße aus Köln: Café Ärger",
    "Ça va? Déjà vu à la façade",
    "Año nuevo, señor Muñoz",
    "Übergrößen für Öfen & Äpfel",
    "Naïve Noël: la crème brûlée",
    "α, ß, Γ und π: Formeln im Text",
    "Tabellen, Listen und Code",
    "¿Qué tal? ¡Olé! Die Rundschau",
};

// The lines of one passage, each with its attribute: a blank line after it.
struct Line {
  std::string text;
  std::uint8_t attr = kTextAttr;
};
// Only prose uses number, to choose its text. It comes up at every seventh count, and as 7 is odd
// the two texts alternate: 0 gives the first, 7 the second, 14 the first again.
std::vector<Line> linesOf(Passage passage, int number) {
  std::vector<Line> out;
  const auto each = [&](std::span<const std::string_view> rows, std::uint8_t attr) {
    for (std::string_view r : rows) out.push_back({cp437(r), attr});
  };
  switch (passage) {
    case Passage::Prose:
      for (const std::string& l : typeset(cp437(kProse[static_cast<std::size_t>(number) % std::size(kProse)]), kTextWidth)) out.push_back({l});
      break;
    case Passage::List:
      for (std::size_t k = 0; k < std::size(kListItems); ++k) {
        // Four cells go to the bullet or to the indent of the following lines, so 66 + 4 fills the
        // same 70 columns as prose.
        const auto lines = typeset(cp437(kListItems[k]), kTextWidth - 4);
        for (std::size_t n = 0; n < lines.size(); ++n) out.push_back({(n == 0 ? std::string(" \xFE  ") : std::string(4, ' ')) + lines[n]});
      }
      break;
    case Passage::Table: each(kTable, kTextAttr); break;
    case Passage::Code: each(kCode, kCodeAttr); break;
    case Passage::Diagram: each(kDiagram, 0x0B); break;
    case Passage::Letters: each(kLetters, kTextAttr); break;
    case Passage::Markup: each(kMarkup, kTextAttr); break;
  }
  // This blank line is part of the passage's size, so the caller's test for room counts it too.
  out.push_back({});
  return out;
}

// A document: the frame and banner of every issue, an accented heading, then the passages in
// turn (each document starting at another) to the last row: every document is full, the
// longest 157 rows.
TextPage variedDocument(int rows, int number) {
  TextPage page(rows, kTextAttr);
  page.fill(0, 0, 80, 0x20, kRowZeroAttr);
  banner(page, cp437(" J U B  · Ausgabe für Prüfer "));
  page.box(2, 0, rows - 1, 79, kFrameAttr);
  const std::string heading = cp437(kHeadings[static_cast<std::size_t>(number) % std::size(kHeadings)]) +
                              (number < static_cast<int>(std::size(kHeadings)) ? "" : " " + std::to_string(number + 1));
  page.centred(4, 0, 80, heading, 0x0E);
  // The start column repeats the sum in centred, so the rule lies exactly under the heading: 26
  // characters start at column 27 in both rows. Change the two together.
  page.fill(5, (80 - static_cast<int>(heading.size())) / 2, static_cast<int>(heading.size()), 0xC4, 0x06);
  // The frame's bottom edge is at rows - 1 and the row above it stays blank; with 157 rows, text
  // ends at row 154.
  const int lastTextRow = rows - 3;
  int row = 7;
  // There is no end condition: each passage has at least its blank line, so row grows until one
  // does not fit and the function returns.
  for (std::size_t n = static_cast<std::size_t>(number);; ++n) {
    const auto lines = linesOf(kPassages[n % std::size(kPassages)], static_cast<int>(n));
    if (row + static_cast<int>(lines.size()) - 1 > lastTextRow) {
      // The rest of the page: numbered rows of a long listing, to the very last one.
      for (int k = 1; row <= lastTextRow; ++row, ++k) page.text(row, kTextLeft, cp437("Zeile " + std::to_string(k) + ": Straße, Größe, Maß"), kTextAttr);
      return page;
    }
    for (const Line& l : lines) page.text(row++, kTextLeft, l.text, l.attr);
  }
}

TextPage variedClosing(int rows) {
  TextPage page(rows, kTextAttr);
  page.fill(0, 0, 80, 0x20, kRowZeroAttr);
  constexpr std::string_view kCredits[] = {"Mitwirkende", "Redaktion: Jürgen Möller", "Satz: Zoë Brontë", "Grafik: François Müller", "Ende"};
  // The credits take rows 38 to 46, every second one, so the page needs at least 47 rows or put
  // throws.
  for (std::size_t i = 0; i < std::size(kCredits); ++i) page.centred(38 + 2 * static_cast<int>(i), 0, 80, cp437(kCredits[i]), i == 0 ? 0x0E : 0x07);
  return page;
}

// A menu's labels: the demo's entries (an empty one stays empty), each as wide as the bar
// takes, in words with accents.
constexpr std::string_view kLabels[] = {
    "Über Öfen, Äpfel & Türen: großes Café-Glück", "Señor Muñoz à la façade: Ça va, déjà vu?",
    "Straße, Größe, Maß und Fußgängerübergänge",   "Naïve Noël: la crème brûlée für alle",
    "α, ß, Γ und π: Formeln über Formeln im Heft",   "¿Qué tal? ¡Olé! Die Rundschau des Jahres",
    "Tabellen, Listen, Code und Kästen im Überblick", "Äußerst öde Übungen für jüngere Leser",
    "Ångström, Æsir und Åland: Reisen im Norden",     "Zoë Brontë über Köln, Zürich und Genève",
};
MenuWords variedMenu(MenuId id) {
  const Menu& m = menu(id);
  MenuWords out;
  out.hint = cp437("Auf/Ab wählen  ·  Enter öffnet  ·  Esc zurück");
  for (const MenuText& t : menuTexts()) {
    if (t.menu != id) continue;
    out.title = cp437("ÜBERSICHT · ") + std::string(t.title);
    for (std::size_t k = 0; k < t.labels.size(); ++k) {
      if (t.labels[k].empty()) {
        // The empty label holds its place, so later labels keep their bars and their numbers:
        // after an empty second entry comes "3.".
        out.labels.emplace_back();
        continue;
      }
      // Adding the id shifts the list, so menus with neighbouring ids start at different labels;
      // the remainder wraps it round after ten.
      std::string label = std::to_string(k + 1) + ". " + cp437(kLabels[(k + static_cast<std::size_t>(id)) % std::size(kLabels)]);
      // The cut counts the number prefix as well and may fall just after a word, which is why
      // trailing blanks are removed afterwards.
      label.resize(std::min<std::size_t>(label.size(), static_cast<std::size_t>(m.layout.barWidth - 4)));
      while (!label.empty() && label.back() == ' ') label.pop_back();
      out.labels.push_back(label);
    }
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> makeVariedIssue() {
  int documentNumber = 0;
  IssueWords words;
  words.executableMessage = "This is the varied test issue of the jub reader: read it with jub.\r\n$";
  // The number follows the order of the calls, not the block: asking twice for one block would
  // give two different pages. The counter is captured by reference, so words must not be used
  // after this function returns.
  words.document = [&](const NamedBlock&, int rows) { return variedDocument(rows, documentNumber++); };
  words.closing = variedClosing;
  words.menu = variedMenu;
  return composeIssue(words);
}

}  // namespace jub::demo
