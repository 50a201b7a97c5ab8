/*
 * Finds the next sequence number for a key. seek_text builds the text the index is sought with,
 * same_key tests each row, and PROXIMO walks those rows keeping the last PEDIDO.
 */
#include "tables/sequence.h"

#include "platform/base/blanks.h"
#include "platform/base/compare.h"
#include "platform/base/format.h"
#include "platform/run/error_dialog.h"
#include "platform/run/runtime.h"

namespace tables {
namespace {

using platform::Table;
using platform::Value;

// The text that the key's rows begin with in the index.
std::string seek_text(const Table& t, const Value& chave) {
  if (!chave.is_number()) return chave.text();
  const platform::Column* c = t.column("NUMEROB");
  // A numeric NUMEROB column is formatted to its own width and decimals, so 42 in a width-5 column
  // seeks "   42", as the index holds it.
  if (c && (c->type == 'N' || c->type == 'F'))
    return platform::format_fixed(chave.number(), c->width, c->decimals);
  // Without a numeric column the number is sought with its leading blanks dropped, so 42 becomes
  // "42".
  return std::string(platform::trim_left(platform::format_fixed(chave.number(), 20, 0)));
}

bool same_key(const Table& t, const Value& chave) {
  if (chave.is_number()) return t.number("NUMEROB") == chave.number();
  return platform::text_equals(t.text("NUMEROB"), chave.text());
}

}  // namespace

double PROXIMO(platform::Runtime& rt, const Value& chave) {
  platform::Names::Scope scope(rt.names);
  rt.tables.select(1);
  const bool walked = platform::with_error_dialog(
      rt,
      [&] {
        // Resetting inside the lambda makes a Retry walk from 0 again.
        rt.names.assign("PEDIDOV", 0.0);
        Table& t = rt.tables.table();
        rt.tables.seek(seek_text(t, chave));
        while (same_key(t, chave) && !t.eof()) {
          rt.names.assign("PEDIDOV", t.number("PEDIDO"));
          t.skip();
        }
        return true;
      },
      platform::kAllowRetry | platform::kAllowDefault, false);
  if (!walked) rt.names.assign("PEDIDOV", 0.0);
  const Value* PEDIDOV = rt.names.find("PEDIDOV");
  // Rows with PEDIDO 3, 4 and 7 give 8. The value is read back through the names because PEDIDOV
  // may be the caller's.
  const double next = (PEDIDOV ? PEDIDOV->number() : 0.0) + 1;
  rt.names.assign("PEDIDOV", next);
  return next;
}

}  // namespace tables
