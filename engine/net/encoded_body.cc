#include "engine/net/encoded_body.h"

#include <glib.h>

#include "engine/net/percent_encoding.h"

namespace vorn::engine {
namespace {

void append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// A name or filename inside a quoted Content-Disposition parameter: quotes
// and line breaks would end the parameter or the header, so they are
// percent-encoded as browsers do.
std::string quotedParameter(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"')
      out += "%22";
    else if (c == '\r')
      out += "%0D";
    else if (c == '\n')
      out += "%0A";
    else
      out += c;
  }
  return out + "\"";
}

// A content type placed in a part header: a line break would start a new
// header, so it is cut there.
std::string singleLine(std::string_view text) { return std::string(text.substr(0, text.find_first_of("\r\n"))); }

struct Encoder {
  std::string_view boundary;

  EncodedBody operator()(const NoBody&) const { return {}; }

  EncodedBody operator()(const TextBody& body) const {
    EncodedBody out{true, "text/plain; charset=utf-8", {}};
    append(out.bytes, body.text);
    return out;
  }

  EncodedBody operator()(const FormBody& body) const {
    EncodedBody out{true, "application/x-www-form-urlencoded", {}};
    bool first = true;
    for (const auto& [name, value] : body.fields) {
      if (!first) append(out.bytes, "&");
      first = false;
      append(out.bytes, encodeFormComponent(name));
      append(out.bytes, "=");
      append(out.bytes, encodeFormComponent(value));
    }
    return out;
  }

  EncodedBody operator()(const MultipartBody& body) const {
    EncodedBody out{true, "multipart/form-data; boundary=" + std::string(boundary), {}};
    std::string delimiter = "--" + std::string(boundary) + "\r\n";
    for (const auto& [name, value] : body.fields) {
      append(out.bytes, delimiter);
      append(out.bytes, "Content-Disposition: form-data; name=" + quotedParameter(name) + "\r\n\r\n");
      append(out.bytes, value);
      append(out.bytes, "\r\n");
    }
    for (const MultipartFile& file : body.files) {
      append(out.bytes, delimiter);
      // A file part without a name carries no filename parameter at all.
      std::string disposition = "Content-Disposition: form-data; name=" + quotedParameter(file.field);
      if (!file.filename.empty()) disposition += "; filename=" + quotedParameter(file.filename);
      append(out.bytes, disposition + "\r\n");
      std::string type = file.contentType.empty() ? "application/octet-stream" : singleLine(file.contentType);
      append(out.bytes, "Content-Type: " + type + "\r\n\r\n");
      out.bytes.insert(out.bytes.end(), file.bytes.begin(), file.bytes.end());
      append(out.bytes, "\r\n");
    }
    append(out.bytes, "--" + std::string(boundary) + "--\r\n");
    return out;
  }

  EncodedBody operator()(const BytesBody& body) const { return {true, body.contentType, body.bytes}; }
};

}  // namespace

EncodedBody encodeBody(const HttpBody& body, std::string_view boundary) { return std::visit(Encoder{boundary}, body); }

std::string newMultipartBoundary() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string boundary = "vorn-";
  for (int i = 0; i < 32; ++i) boundary += kAlphabet[g_random_int_range(0, sizeof kAlphabet - 1)];
  return boundary;
}

}  // namespace vorn::engine
