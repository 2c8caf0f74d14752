// The Montserrat faces shipped with the program (TrueType, unpacked at build
// time from the npm package's WOFF files). They live beside the program, in
// <program dir>/../share/vorn-uploader/fonts/, in the build tree as in the
// installed tree, and are registered with fontconfig for this process only.
#pragma once

#include <string>

typedef struct _PangoFontMap PangoFontMap;

namespace vorn::engine {

class BundledFonts {
 public:
  // The fonts folder for a program at `programPath`.
  static std::string directoryFor(const std::string& programPath);
  // The fonts folder of the running program (via /proc/self/exe).
  static std::string directory();

  // Adds every font file of directory() to the current fontconfig
  // configuration and tells pango to look again. Returns how many files
  // are registered; 0 when the folder is missing (text then falls back to
  // the desktop's sans-serif). Calling it again adds only new files.
  static int registerAll();
  // The fontconfig half of registerAll(), which touches nothing of GTK or
  // pango: the start-up runs it on a thread of its own while GTK starts
  // (StartupPreparation), and registerAll() then only tells pango. Loading
  // fontconfig's configuration, which the first call does, is the most of
  // its cost.
  static int addToFontconfig();
  // Makes `fontMap` this thread's default pango font map, one made after
  // the last addToFontconfig(), which knows every file registered, so
  // registerAll() has nothing to tell it (FontPreload's, from the start-up
  // thread).
  static void adoptFontMap(PangoFontMap* fontMap);
};

}  // namespace vorn::engine
