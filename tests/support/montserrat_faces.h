// Whether pango, in a font map, finds the bundled Montserrat faces: each
// description resolves to the family in the weight it asks for (a missing
// face falls back to the desktop's sans-serif, or to another weight).
#pragma once

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <string>
#include <vector>

namespace vorn::test {

inline void expectMontserratInEachWeight(PangoFontMap* fontMap, const std::vector<std::string>& descriptions) {
  PangoContext* context = pango_font_map_create_context(fontMap);
  for (const std::string& description : descriptions) {
    PangoFontDescription* wanted = pango_font_description_from_string(description.c_str());
    if (PangoFont* font = pango_context_load_font(context, wanted)) {
      PangoFontDescription* got = pango_font_describe(font);
      EXPECT_STREQ(pango_font_description_get_family(got), "Montserrat") << description;
      EXPECT_EQ(pango_font_description_get_weight(got), pango_font_description_get_weight(wanted)) << description;
      pango_font_description_free(got);
      g_object_unref(font);
    } else {
      ADD_FAILURE() << "no font for " << description;
    }
    pango_font_description_free(wanted);
  }
  g_object_unref(context);
}

}  // namespace vorn::test
