// An entry of the form field list `GETLIST`: a field at a screen position, the value it
// edits or shows, its picture and options. The value is reached through a FieldValue,
// a pair of functions, so that a variable, a column of the current table or any other
// store can stand behind a field.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A text or a number, read and written through functions.
class FieldValue {
 public:
  using TextGet = std::function<std::string()>;
  using TextSet = std::function<void(const std::string&)>;
  using NumberGet = std::function<double()>;
  using NumberSet = std::function<void(double)>;

  static FieldValue text(TextGet get, TextSet set) {
    FieldValue v;
    v.get_text_ = std::move(get);
    v.set_text_ = std::move(set);
    return v;
  }
  static FieldValue number(NumberGet get, NumberSet set) {
    FieldValue v;
    v.number_ = true;
    v.get_number_ = std::move(get);
    v.set_number_ = std::move(set);
    return v;
  }
  // A variable of the caller; it must outlive the field.
  static FieldValue of(std::string& variable) {
    return text([&variable] { return variable; }, [&variable](const std::string& s) { variable = s; });
  }
  static FieldValue of(double& variable) {
    return number([&variable] { return variable; }, [&variable](double d) { variable = d; });
  }
  // A value that is only shown: a copy, never written.
  static FieldValue constant(std::string text_value) {
    return text([t = std::move(text_value)] { return t; }, [](const std::string&) {});
  }
  static FieldValue constant(double number_value) {
    return number([number_value] { return number_value; }, [](double) {});
  }

  bool is_number() const { return number_; }
  std::string get_text() const { return get_text_ ? get_text_() : std::string(); }
  void set_text(const std::string& s) const { if (set_text_) set_text_(s); }
  double get_number() const { return get_number_ ? get_number_() : 0.0; }
  void set_number(double d) const { if (set_number_) set_number_(d); }

 private:
  bool number_ = false;
  TextGet get_text_;
  TextSet set_text_;
  NumberGet get_number_;
  NumberSet set_number_;
};

struct FieldOptions {
  // A word that a text field admits besides its mask's characters, letter by letter at
  // the first positions, raised to upper case (the end word "FIM" of a code field).
  std::string end_word;
};

struct Field {
  int row = 0;
  int col = 0;
  FieldValue value;
  std::string picture;
  FieldOptions options;
  bool display_only = false;  // shown, never edited by a read
};

using FieldList = std::vector<Field>;

}  // namespace platform
