/*
 * Checks the settings read from the environment: contact lines fall back to defaults that fit a
 * 60-column message, given lines are turned into code page 437 and cut to 60 bytes, and any
 * NO_COLOR value turns colour off. ScopedEnv sets or removes one variable for a test and puts the
 * old state back when it goes out of scope.
 */
#include "platform/base/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/base/cp437.h"

namespace platform {
namespace {

// Sets an environment variable for the test's duration and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv runs, because setenv may replace the string that
    // getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // The pointer is kept as given, not copied, so the name must outlive the object.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ContactLines, DefaultsFitThe60ColumnsOfAMessage) {
  ScopedEnv a("TARNEVIO_CONTATO1", nullptr), b("TARNEVIO_CONTATO2", nullptr);
  const Settings s = Settings::from_environment();
  EXPECT_EQ(s.contact1, Settings::default_contact1());
  EXPECT_EQ(s.contact2, Settings::default_contact2());
  EXPECT_EQ(Settings{}.contact1, Settings::default_contact1());
  EXPECT_LE(s.contact1.size(), 60u);
  EXPECT_LE(s.contact2.size(), 60u);
  EXPECT_FALSE(s.contact1.empty());
  EXPECT_FALSE(s.contact2.empty());
}

TEST(ContactLines, SettingsAreTakenAsCodePage437AndCutAt60) {
  const std::string long_text(70, 'z');
  ScopedEnv a("TARNEVIO_CONTATO1", "Ramal 200 – Conceição");
  ScopedEnv b("TARNEVIO_CONTATO2", long_text.c_str());
  const Settings s = Settings::from_environment();
  // The en dash and the a with tilde have no code page byte and each become '?', while the c with
  // cedilla keeps its byte.
  EXPECT_EQ(s.contact1, "Ramal 200 ? Concei" + cp437("ç") + "?o");
  EXPECT_EQ(s.contact2, std::string(60, 'z'));
}

TEST(NoColour, AnyValueTurnsColourOff) {
  {
    ScopedEnv e("NO_COLOR", "1");
    EXPECT_TRUE(Settings::from_environment().no_colour);
  }
  {
    ScopedEnv e("NO_COLOR", nullptr);
    EXPECT_FALSE(Settings::from_environment().no_colour);
  }
}

}  // namespace
}  // namespace platform
