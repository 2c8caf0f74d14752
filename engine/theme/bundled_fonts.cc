#include "engine/theme/bundled_fonts.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace vorn::engine {
namespace {

// Never destroyed: the start-up preparation may still be adding to it on
// its thread while a process that could not open its display ends.
std::set<std::string>& registeredFiles() {
  static auto* files = new std::set<std::string>;
  return *files;
}

// Whether pango has been told of every file in registeredFiles().
bool& pangoToldOfAll() {
  static bool told = true;
  return told;
}

std::vector<std::string> fontFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
  if (dir == nullptr) {
    return files;
  }
  while (const char* name = g_dir_read_name(dir)) {
    if (g_str_has_suffix(name, ".ttf") || g_str_has_suffix(name, ".otf")) {
      gchar* path = g_build_filename(folder.c_str(), name, nullptr);
      files.emplace_back(path);
      g_free(path);
    }
  }
  g_dir_close(dir);
  std::sort(files.begin(), files.end());
  return files;
}

// The web-font subsets name each weight as a family of its own ("Montserrat
// Medium", "Montserrat SemiBold"), so a request for Montserrat at weight 500
// would fall back to the regular face. List the shared family first, and
// keep the original name as an alias.
std::string sharedFamily(const std::string& family) {
  static const char* const weights[] = {" Thin",     " ExtraLight", " Light",     " Regular", " Medium",
                                        " SemiBold", " Bold",       " ExtraBold", " Black"};
  for (const char* weight : weights) {
    if (g_str_has_suffix(family.c_str(), weight)) {
      return family.substr(0, family.size() - std::strlen(weight));
    }
  }
  return family;
}

void joinWeightsIntoOneFamily(FcConfig* config, const std::set<std::string>& files) {
  FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
  if (fonts == nullptr) {
    return;
  }
  for (int i = 0; i < fonts->nfont; ++i) {
    FcPattern* font = fonts->fonts[i];
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
        files.count(reinterpret_cast<const char*>(file)) == 0 ||
        FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch) {
      continue;
    }
    const std::string original = reinterpret_cast<const char*>(family);
    const std::string shared = sharedFamily(original);
    if (shared == original) {
      continue;
    }
    FcPatternDel(font, FC_FAMILY);
    FcPatternDel(font, FC_FAMILYLANG);
    for (const std::string& name : {shared, original}) {
      FcPatternAddString(font, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
      FcPatternAddString(font, FC_FAMILYLANG, reinterpret_cast<const FcChar8*>("en"));
    }
  }
}

}  // namespace

std::string BundledFonts::directoryFor(const std::string& programPath) {
  gchar* programDir = g_path_get_dirname(programPath.c_str());
  gchar* folder = g_build_filename(programDir, "..", "share", "vorn-uploader", "fonts", nullptr);
  gchar* canonical = g_canonicalize_filename(folder, nullptr);
  std::string result = canonical;
  g_free(canonical);
  g_free(folder);
  g_free(programDir);
  return result;
}

std::string BundledFonts::directory() {
  gchar* program = g_file_read_link("/proc/self/exe", nullptr);
  if (program == nullptr) {
    return {};
  }
  std::string result = directoryFor(program);
  g_free(program);
  return result;
}

int BundledFonts::addToFontconfig() {
  const std::string folder = directory();
  if (folder.empty()) {
    return 0;
  }
  FcConfig* config = FcConfigGetCurrent();
  int added = 0;
  for (const std::string& file : fontFilesIn(folder)) {
    if (registeredFiles().count(file) != 0) {
      continue;
    }
    if (FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str())) == FcTrue) {
      registeredFiles().insert(file);
      added++;
    }
  }
  if (added > 0) {
    joinWeightsIntoOneFamily(config, registeredFiles());
    pangoToldOfAll() = false;
  }
  return static_cast<int>(registeredFiles().size());
}

void BundledFonts::adoptFontMap(PangoFontMap* fontMap) {
  pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(fontMap));
  pangoToldOfAll() = true;
}

int BundledFonts::registerAll() {
  const int registered = addToFontconfig();
  if (!pangoToldOfAll()) {
    // Pango caches what fontconfig offered; make it ask again.
    PangoFontMap* fontMap = pango_cairo_font_map_get_default();
    if (PANGO_IS_FC_FONT_MAP(fontMap)) {
      pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fontMap));
    }
    pangoToldOfAll() = true;
  }
  return registered;
}

}  // namespace vorn::engine
