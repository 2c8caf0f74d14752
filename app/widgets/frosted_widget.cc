#include "app/widgets/frosted_widget.h"

#include <gtkmm/overlay.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/ui/rounded_rectangle.h"

namespace vorn {
namespace {

// The widgets that paint below `panel` in its overlay, bottom first, and
// the overlay; empty when the panel is in no overlay.
struct Backdrop {
  Gtk::Overlay* overlay = nullptr;
  std::vector<Gtk::Widget*> layers;
};

Backdrop backdropOf(Gtk::Widget& panel) {
  Backdrop backdrop;
  Gtk::Widget* holder = &panel;
  for (Gtk::Widget* up = panel.get_parent(); up != nullptr; holder = up, up = up->get_parent()) {
    if (auto* overlay = dynamic_cast<Gtk::Overlay*>(up)) {
      backdrop.overlay = overlay;
      break;
    }
  }
  if (backdrop.overlay == nullptr) return backdrop;
  Gtk::Widget* main = backdrop.overlay->get_child();
  if (main == nullptr || main == holder) return backdrop;
  backdrop.layers.push_back(main);
  // Overlay children in the order they were added; those after the panel's
  // own lie above it.
  std::vector<Gtk::Widget*> children = backdrop.overlay->get_children();
  std::vector<Gtk::Widget*> overlays;
  for (Gtk::Widget* child : children) {
    if (child != main) overlays.push_back(child);
  }
  for (Gtk::Widget* child : overlays) {
    if (child == holder) break;
    if (child->get_visible()) backdrop.layers.push_back(child);
  }
  return backdrop;
}

}  // namespace

Gdk::RGBA Frosted::grey() {
  Gdk::RGBA colour;
  colour.set_rgba(0x9E / 255.0, 0x9E / 255.0, 0x9E / 255.0, 1.0);
  return colour;
}

Frosted::Frosted(Gtk::Widget& child, double radius, Gdk::RGBA color, double blur)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), radius_(radius), color_(color), blur_(blur) {
  child.set_halign(Gtk::ALIGN_CENTER);
  child.set_valign(Gtk::ALIGN_CENTER);
  pack_start(child, Gtk::PACK_EXPAND_WIDGET);
  child.show();
  set_app_paintable(true);
}

bool Frosted::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const int width = get_allocated_width();
  const int height = get_allocated_height();
  cr->save();
  engine::roundedRectangle(cr, width, height, radius_);
  cr->clip();
  paintBackdrop(cr, width, height);
  cr->set_source_rgba(color_.get_red(), color_.get_green(), color_.get_blue(), color_.get_alpha() * kTintOpacity);
  cr->paint();
  Gtk::Box::on_draw(cr);
  cr->restore();
  return true;
}

void Frosted::paintBackdrop(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
  Backdrop backdrop = backdropOf(*this);
  if (backdrop.layers.empty() || width <= 0 || height <= 0) return;
  int panelX = 0;
  int panelY = 0;
  if (!translate_coordinates(*backdrop.overlay, 0, 0, panelX, panelY)) return;

  // The region around the panel that the blur reaches, kept inside the
  // overlay (beyond it there is nothing to sample; edges are extended).
  const int scale = std::max(1, get_scale_factor());
  const int reach = static_cast<int>(std::ceil(3 * blur_));
  const int left = std::max(0, panelX - reach);
  const int top = std::max(0, panelY - reach);
  const int right = std::min(backdrop.overlay->get_allocated_width(), panelX + width + reach);
  const int bottom = std::min(backdrop.overlay->get_allocated_height(), panelY + height + reach);
  if (right <= left || bottom <= top) return;

  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, (right - left) * scale, (bottom - top) * scale);
  {
    auto layer = Cairo::Context::create(surface);
    layer->scale(scale, scale);
    for (Gtk::Widget* widget : backdrop.layers) {
      int x = 0;
      int y = 0;
      if (!widget->get_mapped() || !widget->translate_coordinates(*backdrop.overlay, 0, 0, x, y)) continue;
      layer->save();
      layer->translate(x - left, y - top);
      gtk_widget_draw(widget->gobj(), layer->cobj());
      layer->restore();
    }
  }
  surface->flush();

  // Blurring is the costly part; an unchanged backdrop reuses the last one.
  const unsigned char* pixels = surface->get_data();
  const std::size_t size = static_cast<std::size_t>(surface->get_stride()) * surface->get_height();
  const std::size_t digest =
      std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(pixels), size));
  const bool unchanged = blurred_ && blurred_->get_width() == surface->get_width() &&
                         blurred_->get_height() == surface->get_height() && lastBackdrop_ == digest;
  if (!unchanged) {
    lastBackdrop_ = digest;
    gaussianBlur(surface, blur_ * scale);
    blurred_ = surface;
    ++blurCount_;
  }

  cr->save();
  cr->translate(left - panelX, top - panelY);
  cr->scale(1.0 / scale, 1.0 / scale);
  cr->set_source(blurred_, 0, 0);
  cr->paint();
  cr->restore();
}

namespace {

// One pass of the separable Gaussian over `lines` lines of `length` pixels
// (4 channels each): from `in` (line i starts at in + i * inStride, pixels
// inStep apart) into `out`, transposed: output pixel (line i, position x)
// lands at out[(x * lines + i) * 4], so the next pass reads lines again.
// Edges are extended.
template <typename In>
void blurLines(const In* in, std::size_t inStride, int lines, int length, const std::vector<float>& kernel,
               float* out) {
  const int reach = static_cast<int>(kernel.size() / 2);
  for (int line = 0; line < lines; ++line) {
    const In* pixels = in + static_cast<std::size_t>(line) * inStride;
    for (int x = 0; x < length; ++x) {
      float sum[4] = {0, 0, 0, 0};
      if (x >= reach && x + reach < length) {
        const In* first = pixels + static_cast<std::size_t>(x - reach) * 4;
        for (std::size_t k = 0; k < kernel.size(); ++k) {
          const float weight = kernel[k];
          const In* pixel = first + k * 4;
          sum[0] += weight * pixel[0];
          sum[1] += weight * pixel[1];
          sum[2] += weight * pixel[2];
          sum[3] += weight * pixel[3];
        }
      } else {
        for (int k = -reach; k <= reach; ++k) {
          const In* pixel = pixels + static_cast<std::size_t>(std::clamp(x + k, 0, length - 1)) * 4;
          const float weight = kernel[k + reach];
          for (int c = 0; c < 4; ++c) sum[c] += weight * pixel[c];
        }
      }
      float* target = out + (static_cast<std::size_t>(x) * lines + line) * 4;
      for (int c = 0; c < 4; ++c) target[c] = sum[c];
    }
  }
}

unsigned char toByte(float value) { return static_cast<unsigned char>(std::clamp(value + 0.5f, 0.0f, 255.0f)); }

}  // namespace

void Frosted::gaussianBlur(const Cairo::RefPtr<Cairo::ImageSurface>& surface, double sigma) {
  if (!surface || sigma <= 0) return;
  surface->flush();
  const int width = surface->get_width();
  const int height = surface->get_height();
  const int stride = surface->get_stride();
  unsigned char* data = surface->get_data();
  if (width <= 0 || height <= 0 || data == nullptr) return;

  // The kernel reaches 3 sigma; weights sum to 1.
  const int reach = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
  std::vector<float> kernel(2 * reach + 1);
  float total = 0;
  for (int i = -reach; i <= reach; ++i) {
    kernel[i + reach] = static_cast<float>(std::exp(-(i * i) / (2 * sigma * sigma)));
    total += kernel[i + reach];
  }
  for (float& weight : kernel) weight /= total;

  // Rows that are each of one colour (a picture still empty under a shade
  // that only darkens downwards) blur across them into themselves: only the
  // vertical pass is left, over one column, the same for every other.
  bool rowsUniform = true;
  for (int y = 0; y < height && rowsUniform; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 1; x < width && rowsUniform; ++x) rowsUniform = row[x] == row[0];
  }
  if (rowsUniform) {
    std::vector<unsigned char> column(static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) std::memcpy(&column[y * 4], data + static_cast<std::size_t>(y) * stride, 4);
    std::vector<float> blurred(column.size());
    blurLines(column.data(), column.size(), 1, height, kernel, blurred.data());
    for (int y = 0; y < height; ++y) {
      unsigned char pixel[4];
      for (int c = 0; c < 4; ++c) pixel[c] = toByte(blurred[y * 4 + c]);
      unsigned char* row = data + static_cast<std::size_t>(y) * stride;
      for (int x = 0; x < width; ++x) std::memcpy(row + x * 4, pixel, 4);
    }
    surface->mark_dirty();
    return;
  }

  // Premultiplied channels blur correctly as they are. Rows first into a
  // transposed buffer, then its rows (the columns) back into the surface.
  std::vector<float> across(static_cast<std::size_t>(width) * height * 4);
  blurLines(data, static_cast<std::size_t>(stride), height, width, kernel, across.data());
  std::vector<float> down(across.size());
  blurLines(across.data(), static_cast<std::size_t>(height) * 4, width, height, kernel, down.data());
  for (int y = 0; y < height; ++y) {
    unsigned char* row = data + static_cast<std::size_t>(y) * stride;
    const float* source = down.data() + static_cast<std::size_t>(y) * width * 4;
    for (int i = 0; i < width * 4; ++i) row[i] = toByte(source[i]);
  }
  surface->mark_dirty();
}

}  // namespace vorn
