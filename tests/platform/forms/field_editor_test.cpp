#include "platform/forms/field_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console/headless_terminal.h"
#include "platform/console/keyboard.h"
#include "platform/run/runtime.h"

namespace platform {
namespace {

struct Form : ::testing::Test {
  HeadlessTerminal term;
  Runtime rt{term};
  Form() { rt.screen.set_colour("bg+/N+,W+/GR"); }
  std::string at(int row, int col, int len) { return rt.screen.text(row, col, len); }
};

TEST_F(Form, ProposalNumberStoresWithoutTheSlash) {
  std::string prop(6, ' ');
  add_text_field(rt, 3, 38, prop, "@R X999/99");
  EXPECT_EQ(at(3, 38, 7), "    /  ");  // the slash shows while the number is blank
  EXPECT_EQ(rt.screen.at(3, 38).attr, rt.screen.enhanced());
  term.type("A12");
  term.push(key::kEnter);
  EXPECT_EQ(READ(rt), key::kEnter);
  EXPECT_EQ(prop, "A12   ");
  EXPECT_EQ(at(3, 38, 7), "A12 /  ");
  EXPECT_TRUE(rt.GETLIST.empty());
}

TEST_F(Form, ProposalNumberSkipsTheSlashAndEndsWhenFilled) {
  std::string prop(6, ' ');
  add_text_field(rt, 3, 38, prop, "@R X999/99");
  term.type("b123x45");  // the x is refused by a digit position
  EXPECT_EQ(READ(rt), '5');
  EXPECT_EQ(prop, "b12345");
  EXPECT_EQ(at(3, 38, 7), "b123/45");
  EXPECT_EQ(term.pending(), 0u);
}

TEST_F(Form, EscRestoresTheShownValue) {
  std::string prop = "A12345";
  double price = 99.5;
  add_text_field(rt, 3, 38, prop, "@R X999/99");
  add_number_field(rt, 5, 38, price, "@E #,###,###,###.##");
  term.type("B9");
  term.push(key::kEnter);  // the first field keeps what it was given
  term.type("123");
  term.push(key::kEsc);
  EXPECT_EQ(READ(rt), key::kEsc);
  EXPECT_EQ(prop, "B92345");
  EXPECT_EQ(price, 99.5);
  EXPECT_EQ(at(5, 38, 16), "           99,50");
}

TEST_F(Form, PriceClearsOnTheFirstDigitAndTakesADecimalComma) {
  double price = 1234.56;
  add_number_field(rt, 8, 39, price, "@E #,###,###,###.##");
  EXPECT_EQ(at(8, 39, 16), "        1.234,56");
  term.type("1");
  term.type("2345,");
  term.type("5");
  term.push(key::kEnter);
  READ(rt);
  EXPECT_EQ(price, 12345.5);
  EXPECT_EQ(at(8, 39, 16), "       12.345,50");
}

TEST_F(Form, NumberTyping) {
  struct Case { double start; const char* picture; const char* keys; double result; int last; };
  const Case cases[] = {
      {20, "@E ###.##", "12550", 125.5, '0'},     // fills past the integer part, ends filled
      {20, "@E ###.##", ".75", 0.75, '5'},      // a point moves to the decimals too
      {20, "@E ###.##", "-7,5\r", -7.5, '\r'},
      {20, "@E ###.##", "\r", 20, '\r'},          // Enter keeps the value
      {20, "@E ###.##", "12\b3\r", 13, '\r'},     // Backspace takes the last digit
      {25.5, "@E ###.##", "\x04" "9\r", 25.9, '\r'},  // Right edits in place, no clearing
      {5, "999", "42\r", 42, '\r'},
      {5, "999", "123", 123, '3'},               // no decimals: full integer part ends it
  };
  for (const auto& c : cases) {
    double v = c.start;
    add_number_field(rt, 9, 39, v, c.picture);
    term.type(c.keys);
    EXPECT_EQ(READ(rt), c.last) << c.keys;
    EXPECT_EQ(v, c.result) << c.keys;
    EXPECT_EQ(term.pending(), 0u) << c.keys;
  }
}

TEST_F(Form, OneCharacterFieldEndsOnOneKeyRaised) {
  std::string yn = " ";
  add_text_field(rt, 23, 66, yn, "!");
  term.type("s");
  EXPECT_EQ(READ(rt), 's');
  EXPECT_EQ(yn, "S");
  EXPECT_EQ(at(23, 66, 1), "S");
}

TEST_F(Form, CompositionFieldTakesTheEndWord) {
  struct Case { const char* keys; const char* code; };
  const Case cases[] = {
      {"fim\r", "FIM          "},
      {"01.02-3\r", "01.02-3      "},
      {"0f1\r", "01           "},   // the end word's letters only at their own places
      {"abc\r", "             "},
  };
  for (const auto& c : cases) {
    std::string code(13, ' ');
    add_text_field(rt, 9, 41, code, "#############", FieldOptions{"FIM"});
    term.type(c.keys);
    READ(rt);
    EXPECT_EQ(code, c.code) << c.keys;
  }
}

TEST_F(Form, TextEditingKeys) {
  struct Case { const char* start; const char* keys; const char* result; bool insert; };
  const Case cases[] = {
      {"abcdef", "\x06X", "abcdeX", false},           // End of a full field: its last position
      {"abc   ", "\x06X\r", "abcX  ", false},
      {"abcdef", "\x04\x04\x07\r", "abdef ", false},   // Del at the cursor
      {"abcdef", "\x04\x04\b\r", "acdef ", false},     // Backspace left of it
      {"abcdef", "\x04Z\x01Y\r", "YZcdef", false},     // Home
      {"abcd  ", "\x04Z\r", "aZbcd ", true},          // insert mode shifts the rest
  };
  for (const auto& c : cases) {
    std::string s = c.start;
    rt.insert_mode = c.insert;
    add_text_field(rt, 1, 1, s);
    term.type(c.keys);
    READ(rt);
    EXPECT_EQ(s, c.result) << c.keys;
    EXPECT_EQ(term.pending(), 0u) << c.keys;
  }
}

TEST_F(Form, UpAndDownMoveBetweenFieldsAndShownFieldsAreSkipped) {
  std::string a = "aa", b = "bb";
  add_text_field(rt, 1, 1, a);
  show_text_field(rt, 2, 1, "shown");
  add_text_field(rt, 3, 1, b);
  EXPECT_EQ(at(2, 1, 5), "shown");
  EXPECT_EQ(rt.screen.at(2, 1).attr, rt.screen.enhanced());
  term.push(key::kDown);
  term.push(key::kUp);
  term.type("x");
  term.push(key::kPgDn);
  EXPECT_EQ(READ(rt), key::kPgDn);
  EXPECT_EQ(a, "xa");
  EXPECT_EQ(b, "bb");
}

TEST_F(Form, BoundKeyRunsAndTheReadGoesOn) {
  int runs = 0;
  rt.keys.bind(key::kF1, [&] { ++runs; });
  std::string yn = " ";
  add_text_field(rt, 23, 66, yn, "!");
  term.push(key::kF1);
  term.type("n");
  EXPECT_EQ(READ(rt), 'n');
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(yn, "N");
}

TEST_F(Form, ShownNumbersAndAFieldBoundThroughFunctions) {
  show_number_field(rt, 7, 39, 1.5, "@E ###,###,###.##");
  EXPECT_EQ(at(7, 39, 14), "          1,50");
  double stored = 10;
  int writes = 0;
  add_field(rt, 8, 39, FieldValue::number([&] { return stored; }, [&](double v) { stored = v; ++writes; }),
            "@E ###.##");
  term.push(key::kEnter);
  READ(rt);
  EXPECT_EQ(writes, 0);  // an unchanged field writes nothing
  EXPECT_EQ(READ(rt), 0);  // the list is empty after a read
}

}  // namespace
}  // namespace platform
