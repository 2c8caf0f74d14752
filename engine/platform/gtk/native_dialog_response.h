// Awaiting the response of a GtkNativeDialog.
//
//   int response = co_await NativeDialogResponse(dialog);
//
// Shows the dialog and resumes with its response id. If the awaiting frame
// is destroyed first, the dialog is closed and its late signals reach
// nobody. The resumption goes through an idle callback so that the
// coroutine, which may drop the last reference to the dialog, never runs
// inside the dialog's own signal emission.
#pragma once

#include <gtkmm.h>

#include <coroutine>

namespace vorn::engine {

class NativeDialogResponse {
 public:
  explicit NativeDialogResponse(Glib::RefPtr<Gtk::NativeDialog> dialog) : dialog_(std::move(dialog)) {}
  NativeDialogResponse(const NativeDialogResponse&) = delete;
  NativeDialogResponse& operator=(const NativeDialogResponse&) = delete;
  ~NativeDialogResponse();

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiter);
  int await_resume() const noexcept { return response_; }

 private:
  void onResponse(int response);
  static gboolean onIdle(gpointer self);

  Glib::RefPtr<Gtk::NativeDialog> dialog_;
  std::coroutine_handle<> waiter_;
  sigc::connection responseConnection_;
  guint resumeSource_ = 0;
  int response_ = Gtk::RESPONSE_NONE;
  bool answered_ = false;
};

}  // namespace vorn::engine
