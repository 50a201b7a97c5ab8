#include "platform/console/keyboard.h"

#include <gtest/gtest.h>

#include "tests/support/scenario.h"

namespace platform {
namespace {

using testing_support::Scenario;

// Keys typed while an outside program runs: kept, in order, ahead of the later ones for the
// waits that follow; an Esc is given at once and drops the keys typed before it.
TEST(Keyboard, KeysTypedWhileAProgramRunsAreKeptUnlessEscFollows) {
  Scenario sc;
  sc.term.push_while_running('a');
  sc.term.push_while_running('b');
  sc.term.push('c');
  EXPECT_EQ(sc.rt.keys.wait_escape_or_ready(-1, 0), 0);
  EXPECT_EQ(sc.rt.keys.wait_escape_or_ready(-1, 0), 0);
  EXPECT_EQ(sc.rt.keys.wait_escape_or_ready(-1, 0), 0);  // nothing typed: time up
  EXPECT_EQ(sc.rt.keys.last_key(), 0);                   // not a routine's wait
  EXPECT_EQ(sc.rt.keys.wait_key(), 'a');
  EXPECT_EQ(sc.rt.keys.poll_key(), 'b');
  EXPECT_EQ(sc.rt.keys.wait_key(), 'c');

  sc.term.push_while_running('d');
  sc.term.push_while_running(key::kEsc);
  sc.term.push('e');
  EXPECT_EQ(sc.rt.keys.wait_escape_or_ready(-1, 0), 0);
  EXPECT_EQ(sc.rt.keys.wait_escape_or_ready(-1, 0), key::kEsc);
  EXPECT_EQ(sc.rt.keys.wait_key(), 'e');
}

}  // namespace
}  // namespace platform
