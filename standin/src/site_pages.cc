#include "site_pages.h"

#include <string>

#include "http_error.h"

namespace vorn::standin {

namespace {

std::string page(const std::string& title, const std::string& text) {
  return "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head>\n<body style=\"font-family: sans-serif; max-width: 40em; margin: 3em auto\">\n<h1>" + title +
         "</h1>\n<p>" + text + "</p>\n</body></html>\n";
}

}  // namespace

void SitePages::handle(Exchange& ex) {
  if (ex.method() != "GET" && ex.method() != "HEAD") throw HttpError(405, "method not allowed");
  const std::string path = ex.path();
  std::string html;
  if (path == "/" || path == "/download") {
    html = page("Download Vorn Uploader", "The latest version of Vorn Uploader for Linux is available here.");
  } else if (path == "/terms-and-conditions") {
    html = page("Terms of Service", "By using Vorn Uploader you agree to these terms (local stand-in page).");
  } else if (path == "/vrchat/terms-of-service") {
    html = page("VRChat Terms of Service", "VRChat's terms of service (local stand-in page).");
  } else if (path == "/oauth/authorize") {
    html = page("Authorize Vorn Uploader", "Allow Vorn Uploader to view your Gumroad profile (local stand-in page).");
  } else if (path.rfind("/store/", 0) == 0) {
    html = page("Store page", "The avatar's store page (local stand-in page).");
  } else {
    throw HttpError(404, "not found");
  }
  ex.replyBytes(200, "text/html; charset=utf-8", html);
}

}  // namespace vorn::standin
