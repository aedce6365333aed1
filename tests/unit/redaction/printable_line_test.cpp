#include "redaction/readings.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words(1);
  for (std::string_view rest = text; !rest.empty();) {
    const std::string_view next = first_chars(rest, 1);
    rest.remove_prefix(next.size());
    if (trim(next).empty()) {
      if (!words.back().empty()) words.emplace_back();
    } else {
      words.back() += next;
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

// Generated names of letters, blanks, control characters of every kind, escape sequences, line
// separators and direction controls: a name keeps its words apart by one blank where white space, a
// line break or a separator stood between them, and shows none of them.
TEST(PrintableLine, KeepsALineOfWordsApartWhereAControlCharacterPartedThem) {
  // Each piece, and what it stands for between words.
  const std::pair<std::string_view, std::string_view> pieces[] = {
      {"a", "a"},           {"Bä", "Bä"},    {"ck", "ck"},    {"🍞", "🍞"},       {" ", " "},
      {"\u00A0", "\u00A0"}, {"\t", " "},     {"\n", " "},     {"\r\n", " "},      {"\v", " "},
      {"\u0085", " "},      {"\x01", ""},    {"\x1F", " "},   {"\x7F", ""},       {"\u009B", " "},
      {"\u009F", ""},       {"\u2028", " "}, {"\u2029", " "}, {"\x1B[1;31m", ""}, {"\x1B(B", ""},
      {"\x1B]0;x\a", ""},   {"\u202E", ""},  {"\u2066", ""},
  };
  std::mt19937_64 draw(7);
  for (int sample = 0; sample < 5000; ++sample) {
    std::string name;
    std::string spaced;
    for (auto count = draw() % 12; count > 0; --count) {
      const auto& [piece, stands_for] = pieces[draw() % std::size(pieces)];
      name += piece;
      spaced += stands_for;
    }
    const std::string line = printable_line(name);
    EXPECT_EQ(strip_control_and_direction_chars(line), line) << name;
    EXPECT_FALSE(line.contains("\u2028") || line.contains("\u2029")) << name;
    EXPECT_EQ(words_of(line), words_of(spaced)) << name;
  }
}

// A site's name as it is kept: a separator between two words parts them, and control sequences and
// strings go whole, as the text holds them.
TEST(PrintableLine, KeepsASiteNameWithoutItsEscapeSequences) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Bäckerei Müller", "Bäckerei Müller"},
      {"Bäckerei\tMüller", "Bäckerei Müller"},
      {"Bäckerei\u001FMüller", "Bäckerei Müller"},
      {"Bäckerei\u009BMüller", "Bäckerei Müller"},
      {"Bäckerei › Müller", "Bäckerei › Müller"},
      {"Bäckerei\u2028Müller", "Bäckerei Müller"},
      {"Bäckerei\u2029 Müller\u2029", "Bäckerei Müller"},
      {"\x1B[1mBäckerei\x1B[0m Müller", "Bäckerei Müller"},
      {"Bäckerei \x1B[1;31mMüller", "Bäckerei Müller"},
      {"\x1B]0;Titel\aBäckerei\x1B(B", "Bäckerei"},
      // ESC with an intermediate byte and its final character, and ESC before "7", "8", "=" or
      // ">", go whole, as terminal programs write them.
      {"Bitte \x1B"
       "78 GB eintragen",
       "Bitte 8 GB eintragen"},
      {"Bäckerei\x1B(B\x1B[m Müller", "Bäckerei Müller"},
      {"Bäckerei\x1B)0\x1B#8\x1B=\x1B>\x1B"
       "8 Müller",
       "Bäckerei Müller"},
      // A stray ESC goes alone, and the word after it stays.
      {"Einstellungen \x1BLokale KI", "Einstellungen Lokale KI"},
      {"Bitte \x1Bx5 GB eintragen", "Bitte x5 GB eintragen"},
      {"Bitte \x1B"
       "5 GB eintragen",
       "Bitte 5 GB eintragen"},
      {"Fehler\x1B 500", "Fehler 500"},
      {"https\x1B://example.org/", "https://example.org/"},
      {"Bäckerei\x1BPq#0\x1B\\Müller", "BäckereiMüller"},
      {"Berlin\u0001er", "Berliner"},
      // Cut short, a sequence loses its ESC alone.
      {"Bäckerei \x1B[1", "Bäckerei [1"},
      {"Bäckerei\x1B]0;Müller", "Bäckerei]0;Müller"},
      {"Bäckerei\x1B( Müller", "Bäckerei( Müller"},
      {"Bäck\u202Eerei", "Bäckerei"},
  };
  for (const auto& [name, kept] : cases) EXPECT_EQ(printable_line(name), kept) << name;
}

}  // namespace
}  // namespace brisal_connector_core
