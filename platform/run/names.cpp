/*
 * Keeps variables in a stack of maps keyed by upper-cased name, one map per open scope above the
 * program-wide one, and searches it from the innermost map outward. read_name looks at the current
 * table's columns before the variables, and substitute expands &NAME references in a text.
 */
#include "platform/run/names.h"

#include <cctype>

#include "platform/run/runtime.h"

namespace platform {
namespace {

std::string key_of(std::string_view name) {
  std::string k(name);
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

bool name_char(char c) {
  const auto b = static_cast<unsigned char>(c);
  return std::isalnum(b) || c == '_';
}

}  // namespace

const std::string& Value::text() const {
  // A static empty text lets a reference be returned for a value of another kind.
  static const std::string empty;
  return is_text() ? std::get<std::string>(v_) : empty;
}

const std::vector<Value>& Value::list() const {
  static const std::vector<Value> empty;
  return is_list() ? std::get<std::vector<Value>>(v_) : empty;
}

// Frame 0 is made at once, so frames_.back() always exists for assign and own.
Names::Names() : frames_(1) {}

Names::Scope::Scope(Names& names) : names_(names) { names_.frames_.emplace_back(); }

Names::Scope::~Scope() { names_.frames_.pop_back(); }

// Calling it twice for one name in one scope keeps the later value.
void Names::Scope::own(std::string_view name, Value value) {
  names_.frames_.back()[key_of(name)] = std::move(value);
}

Value* Names::visible(const std::string& key) {
  for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame)
    if (auto it = frame->find(key); it != frame->end()) return &it->second;
  return nullptr;
}

const Value* Names::find(std::string_view name) const {
  const std::string key = key_of(name);
  for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame)
    if (auto it = frame->find(key); it != frame->end()) return &it->second;
  return nullptr;
}

void Names::assign(std::string_view name, Value value) {
  const std::string key = key_of(name);
  if (Value* v = visible(key))
    *v = std::move(value);
  else
    frames_.back()[key] = std::move(value);
}

Value read_name(const Runtime& rt, std::string_view name) {
  if (const Table* t = rt.tables.current()) {
    if (const Column* c = t->column(name)) {
      switch (c->type) {
        case 'N':
        case 'F':
          return t->number(name);
        case 'L':
          return t->logical(name);
        default:
          return t->text(name);
      }
    }
  }
  if (const Value* v = rt.names.find(name)) return *v;
  return {};
}

std::string substitute(const Names& names, std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i + 1;
    if (text[i] == '&')
      while (end < text.size() && name_char(text[end])) ++end;
    // A lone '&', or one before a character that is not part of a name, yields no name and is
    // copied as it stands; with X holding "ab", "&x.y" gives "aby".
    const Value* v = end > i + 1 ? names.find(text.substr(i + 1, end - i - 1)) : nullptr;
    if (v && v->is_text()) {
      out += v->text();
      if (end < text.size() && text[end] == '.') ++end;
    } else {
      out.append(text.substr(i, end - i));
    }
    i = end;
  }
  return out;
}

}  // namespace platform
