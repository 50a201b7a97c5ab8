// Names that a routine reads from, or assigns for, the routines that called it.
//
// A routine that runs opens a Names::Scope; the variables it owns live in that scope and
// end when it returns. A variable is visible from every routine that its owner calls,
// until the owner returns, and a routine's own variable hides a caller's of the same name.
// Assigning a name sets the visible variable of that name; when none is visible it creates
// one owned by the running routine (the innermost open scope). Names are matched whatever
// their case.
//
// Reading a name (read_name) takes the column of that name in the table of the current work
// area when that table has one, and only otherwise the visible variable. Assigning never
// writes a column.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

struct Runtime;

// A value that a name can hold: nothing (no value), a logical, a number, a text (code
// page 437 bytes) or a list of values (a table such as a menu's).
class Value {
 public:
  Value() = default;
  Value(bool b) : v_(b) {}
  Value(int n) : v_(static_cast<double>(n)) {}
  Value(double d) : v_(d) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::vector<Value> items) : v_(std::move(items)) {}

  bool is_nothing() const { return std::holds_alternative<std::monostate>(v_); }
  bool is_logical() const { return std::holds_alternative<bool>(v_); }
  bool is_number() const { return std::holds_alternative<double>(v_); }
  bool is_text() const { return std::holds_alternative<std::string>(v_); }
  bool is_list() const { return std::holds_alternative<std::vector<Value>>(v_); }

  // The value as that kind; false, 0, the empty text or the empty list when it is of
  // another kind.
  bool logical() const { return is_logical() && std::get<bool>(v_); }
  double number() const { return is_number() ? std::get<double>(v_) : 0.0; }
  const std::string& text() const;
  const std::vector<Value>& list() const;

  // Same kind and same value, the text compared exactly.
  bool operator==(const Value&) const = default;

 private:
  std::variant<std::monostate, bool, double, std::string, std::vector<Value>> v_;
};

class Names {
 public:
  Names();

  // The variables of one running routine, from its call to its return. Scopes end in the
  // reverse order of their opening.
  class Scope {
   public:
    explicit Scope(Names& names);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Makes the name a variable of this routine (a parameter, or a variable it declares as
    // its own) with the value; it hides a caller's variable of that name while this runs.
    void own(std::string_view name, Value value = {});

   private:
    Names& names_;
  };

  // The visible variable of that name, or nullptr.
  const Value* find(std::string_view name) const;
  // Sets the visible variable of that name, or creates it in the running routine's scope
  // (program-wide when no routine has a scope open).
  void assign(std::string_view name, Value value);

 private:
  Value* visible(const std::string& key);

  // Frame 0 holds the program-wide variables; one frame per open scope above it.
  std::vector<std::map<std::string, Value>> frames_;
};

// The value of the column `name` in the current row of the current work area's table, when
// that table has such a column (character and date columns as their text at full width,
// numeric ones as numbers, logical ones as logicals); otherwise the visible variable's
// value; nothing when neither exists.
Value read_name(const Runtime& rt, std::string_view name);

// The text with each "&NAME" (letters, digits and "_", whatever their case, a dot after the
// name going with it) replaced by the text held in the visible variable of that name; a
// name whose variable is missing or does not hold a text is left as it stands.
std::string substitute(const Names& names, std::string_view text);

}  // namespace platform
