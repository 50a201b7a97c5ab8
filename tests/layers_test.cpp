// The folders are layers: a source file includes files of its own folder and of the layers
// below it, never one above, nor one beside it (entry/ and reports/). This test reads every
// source file of the program and names each include that breaks the order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

struct Layer {
  std::string folder;  // relative to the source tree, ending in "/"
  int rank;            // a file may include its own folder, or a folder of a lower rank
};

// From the lowest up; the platform's subfolders keep their own order. Folders of one rank
// stand beside each other and include none of the others.
const std::vector<Layer> kLayers = {
    {"platform/base/", 0},  {"platform/console/", 1}, {"platform/table/", 1},
    {"platform/print/", 1}, {"platform/run/", 2},     {"platform/forms/", 3},
    {"shell/", 4},          {"tables/", 5},           {"entry/", 6},
    {"reports/", 6},        {"app/", 7},
};

std::optional<Layer> layer_of(const std::string& path) {
  for (const Layer& l : kLayers)
    if (path.rfind(l.folder, 0) == 0) return l;
  return std::nullopt;
}

// The source tree's own top folders. An include in angle brackets that starts with one of
// them names a file of the program, as a quoted one does; the others are the system's.
const char* const kOwnTops[] = {"platform/", "shell/", "tables/", "entry/",
                                "reports/",  "app/",   "tests/",  "tools/"};

bool own_path(const std::string& target) {
  return std::any_of(std::begin(kOwnTops), std::end(kOwnTops),
                     [&](const char* top) { return target.rfind(top, 0) == 0; });
}

// "a.cpp: includes b.h" for every include that leaves the order.
std::vector<std::string> breaks_in(const std::filesystem::path& root) {
  std::vector<std::string> found;
  const std::regex include_line(R"(^\s*#\s*include\s*(\"([^\"]+)\"|<([^>]+)>))");
  for (const char* top : {"platform", "shell", "tables", "entry", "reports", "app"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string file = std::filesystem::relative(entry.path(), root).generic_string();
      const std::optional<Layer> own = layer_of(file);
      if (!own) {
        found.push_back(file + ": stands in no layer's folder");
        continue;
      }
      std::ifstream in(entry.path());
      std::string line;
      std::smatch m;
      while (std::getline(in, line)) {
        if (!std::regex_search(line, m, include_line)) continue;
        const bool quoted = m[2].matched;
        const std::string target = quoted ? m[2] : m[3];
        if (!quoted && !own_path(target)) continue;
        const std::optional<Layer> their = layer_of(target);
        if (!their || (their->folder != own->folder && their->rank >= own->rank))
          found.push_back(file + ": includes " + target);
      }
    }
  }
  return found;
}

TEST(Layers, NoFileIncludesALayerAboveOrBesideItsOwn) {
  std::string report;
  for (const std::string& b : breaks_in(TARNEVIO_SOURCE_DIR)) report += "\n  " + b;
  EXPECT_TRUE(report.empty()) << "includes against the layer order:" << report;
}

// The check itself: a small tree with one include of each kind.
TEST(Layers, TheCheckNamesUpwardSidewaysAndStrayIncludes) {
  const testing_support::TempFolder folder;
  const std::filesystem::path& root = folder.path();
  const auto write = [&](const std::string& file, const std::string& text) {
    std::filesystem::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  };
  for (const char* top : {"platform", "shell", "tables", "entry", "reports", "app"})
    std::filesystem::create_directories(root / top);
  write("platform/base/a.h", "#include \"platform/base/b.h\"\n");          // own folder
  write("platform/forms/c.h", "#include \"platform/console/d.h\"\n");      // below
  write("platform/console/e.h", "#include \"platform/run/f.h\"\n");        // above
  write("platform/print/o.cpp", "#include \"platform/table/p.h\"\n");      // beside
  write("shell/g.cpp", "#include \"tables/h.h\"\n#include <vector>\n");     // above
  write("entry/i.cpp", "  #  include \"reports/j.h\"\n");                   // beside
  write("tables/k.cpp", "#include \"tests/support/l.h\"\n");               // no layer
  write("platform/m.h", "\n");                                              // stray file
  write("app/n.cpp", "#include \"entry/i.h\"\n#include \"platform/base/a.h\"\n");
  // The program's own paths in angle brackets, above and below; the system's are not looked at.
  write("platform/base/q.h", "#include <shell/frame.h>\n#include <sys/stat.h>\n");      // above
  write("reports/r.cpp", "# include <platform/base/a.h>\n#include <gtest/gtest.h>\n");  // below

  std::vector<std::string> found = breaks_in(root);
  std::sort(found.begin(), found.end());
  const std::vector<std::string> expected = {
      "entry/i.cpp: includes reports/j.h",
      "platform/base/q.h: includes shell/frame.h",
      "platform/console/e.h: includes platform/run/f.h",
      "platform/m.h: stands in no layer's folder",
      "platform/print/o.cpp: includes platform/table/p.h",
      "shell/g.cpp: includes tables/h.h",
      "tables/k.cpp: includes tests/support/l.h",
  };
  EXPECT_EQ(found, expected);
}

}  // namespace
