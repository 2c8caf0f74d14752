#include "app/screens/user/upload/redeem_sheet.h"

#include <utility>

#include "engine/ui/buttons.h"
#include "engine/ui/layout.h"

namespace vorn {

RedeemSheet::RedeemSheet(std::function<bool()> refused)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16),
      refused_(std::move(refused)),
      code_("Code"),
      buttons_(Gtk::ORIENTATION_HORIZONTAL, 8) {
  code_.setValidator([this](const std::string& text) { return validateCode(refused_ && refused_(), text); });
  code_.signalSubmit().connect([this] { redeem_signal_.emit(); });
  form_.add(code_);

  engine::styleTextButton(close_, "Close");
  engine::styleElevatedButton(redeem_, "Redeem");
  close_.signal_clicked().connect([this] { close_signal_.emit(); });
  redeem_.signal_clicked().connect([this] { redeem_signal_.emit(); });
  buttons_.set_halign(Gtk::ALIGN_END);
  buttons_.pack_start(close_, Gtk::PACK_SHRINK);
  buttons_.pack_start(redeem_, Gtk::PACK_SHRINK);

  // The sheet's surface draws no padding of its own.
  engine::setMargins(*this, 16, 24);
  pack_start(code_, Gtk::PACK_SHRINK);
  pack_start(buttons_, Gtk::PACK_SHRINK);
  show_all();
}

std::optional<std::string> RedeemSheet::validateCode(bool refused, const std::string& text) {
  if (refused) return "Unable to redeem code";
  if (!text.empty()) return std::nullopt;
  return "Field cannot be empty";
}

}  // namespace vorn
