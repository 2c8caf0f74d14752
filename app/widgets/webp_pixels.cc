#include "app/widgets/webp_pixels.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace vorn {
namespace {

struct DemuxDelete {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

// An empty picture with alpha, transparent, or nothing when GLib cannot
// allocate it.
PixbufPtr transparentPicture(int width, int height) {
  PixbufPtr picture(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height));
  if (picture) gdk_pixbuf_fill(picture.get(), 0);
  return picture;
}

// Decodes one bitstream (a still file, or a frame's chunks) into a new
// picture of exactly `width` × `height`, scaled by libwebp as it decodes.
PixbufPtr decodeScaled(const std::uint8_t* data, std::size_t size, int width, int height) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) throw ThumbnailDecodeError("the WebP decoder cannot start");
  if (WebPGetFeatures(data, size, &config.input) != VP8_STATUS_OK) throw ThumbnailDecodeError("a broken WebP image");
  if (config.input.width > kMaxThumbnailSide || config.input.height > kMaxThumbnailSide) {
    throw ThumbnailDecodeError("the image declares a size beyond " + std::to_string(kMaxThumbnailSide) + " pixels");
  }
  PixbufPtr picture = transparentPicture(width, height);
  if (!picture) throw ThumbnailDecodeError("no memory for the picture");
  if (width != config.input.width || height != config.input.height) {
    config.options.use_scaling = 1;
    config.options.scaled_width = width;
    config.options.scaled_height = height;
  }
  // Straight into the picture's rows: no second buffer.
  config.output.colorspace = MODE_RGBA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = gdk_pixbuf_get_pixels(picture.get());
  config.output.u.RGBA.stride = gdk_pixbuf_get_rowstride(picture.get());
  config.output.u.RGBA.size = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(picture.get())) * (height - 1) +
                              static_cast<std::size_t>(width) * 4;
  const VP8StatusCode status = WebPDecode(data, size, &config);
  WebPFreeDecBuffer(&config.output);
  if (status == VP8_STATUS_NOT_ENOUGH_DATA) throw ThumbnailDecodeError("the image is cut short");
  if (status != VP8_STATUS_OK) throw ThumbnailDecodeError("a broken WebP image");
  return picture;
}

// One side scaled, never below one pixel.
int scaled(int side, double scale) { return std::max(1, static_cast<int>(std::lround(side * scale))); }

}  // namespace

std::optional<WebpHeader> readWebpHeader(const std::uint8_t* data, std::size_t size) {
  WebPBitstreamFeatures features;
  if (data == nullptr || WebPGetFeatures(data, size, &features) != VP8_STATUS_OK) return std::nullopt;
  if (features.width <= 0 || features.height <= 0) return std::nullopt;
  return WebpHeader{features.width, features.height, features.has_animation != 0};
}

PixbufPtr decodeWebpPixels(const std::uint8_t* data, std::size_t size, int width, int height) {
  const std::optional<WebpHeader> header = readWebpHeader(data, size);
  if (!header) throw ThumbnailDecodeError("a broken WebP image");
  if (header->width > kMaxThumbnailSide || header->height > kMaxThumbnailSide) {
    throw ThumbnailDecodeError("the image declares a size beyond " + std::to_string(kMaxThumbnailSide) + " pixels");
  }
  const PictureSize shown = coveringSize(header->width, header->height, width, height);
  if (!header->animated) return decodeScaled(data, size, shown.width, shown.height);

  // An animation: its first frame on a transparent canvas. Frames lie
  // within the canvas (the demuxer checks), so the scaled frame does too,
  // but for rounding, which the copy below clips.
  WebPData whole{data, size};
  std::unique_ptr<WebPDemuxer, DemuxDelete> demux(WebPDemux(&whole));
  if (!demux) throw ThumbnailDecodeError("a broken or cut short WebP animation");
  WebPIterator frame;
  if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) throw ThumbnailDecodeError("a WebP animation without frames");
  const double scaleX = static_cast<double>(shown.width) / header->width;
  const double scaleY = static_cast<double>(shown.height) / header->height;
  const int frameX = std::min(shown.width - 1, static_cast<int>(std::lround(frame.x_offset * scaleX)));
  const int frameY = std::min(shown.height - 1, static_cast<int>(std::lround(frame.y_offset * scaleY)));
  const int frameWidth = std::min(scaled(frame.width, scaleX), shown.width - frameX);
  const int frameHeight = std::min(scaled(frame.height, scaleY), shown.height - frameY);
  PixbufPtr canvas;
  try {
    PixbufPtr picture = decodeScaled(frame.fragment.bytes, frame.fragment.size, frameWidth, frameHeight);
    canvas = transparentPicture(shown.width, shown.height);
    if (!canvas) throw ThumbnailDecodeError("no memory for the picture");
    // On a transparent canvas the first frame's blending is a plain copy.
    gdk_pixbuf_copy_area(picture.get(), 0, 0, frameWidth, frameHeight, canvas.get(), frameX, frameY);
  } catch (...) {
    WebPDemuxReleaseIterator(&frame);
    throw;
  }
  WebPDemuxReleaseIterator(&frame);
  return canvas;
}

}  // namespace vorn
