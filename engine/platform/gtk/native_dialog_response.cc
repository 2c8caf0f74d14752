#include "engine/platform/gtk/native_dialog_response.h"

namespace vorn::engine {

NativeDialogResponse::~NativeDialogResponse() {
  responseConnection_.disconnect();
  if (resumeSource_ != 0) g_source_remove(resumeSource_);
  if (dialog_ && !answered_) {
    // The frame went away while the dialog was open: close it for good.
    gtk_native_dialog_destroy(dialog_->gobj());
  }
}

void NativeDialogResponse::await_suspend(std::coroutine_handle<> waiter) {
  waiter_ = waiter;
  responseConnection_ = dialog_->signal_response().connect(sigc::mem_fun(*this, &NativeDialogResponse::onResponse));
  dialog_->show();
}

void NativeDialogResponse::onResponse(int response) {
  if (answered_) return;
  answered_ = true;
  response_ = response;
  responseConnection_.disconnect();
  resumeSource_ = g_idle_add(&NativeDialogResponse::onIdle, this);
}

// The source is removed in the destructor if the frame goes first, so this
// never sees a dead awaiter.
gboolean NativeDialogResponse::onIdle(gpointer self) {
  auto* awaiter = static_cast<NativeDialogResponse*>(self);
  awaiter->resumeSource_ = 0;
  awaiter->waiter_.resume();
  return G_SOURCE_REMOVE;
}

}  // namespace vorn::engine
