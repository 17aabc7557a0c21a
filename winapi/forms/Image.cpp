#include "winapi/forms/Image.h"

namespace forms {

namespace {
// The largest image in the program's icon; the control stretches it.
constexpr int kIconSize = 48;
}  // namespace

TImage::TImage(Form& owner, Bounds bounds, int iconResource)
    : Control(owner,
              {.windowClass = L"STATIC", .bounds = bounds, .style = SS_ICON | SS_REALSIZECONTROL}),
      iconResource_(iconResource) {}

void TImage::Created() {
  icon_.reset(
      static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(iconResource_),
                                    IMAGE_ICON, kIconSize, kIconSize, LR_DEFAULTCOLOR)));
  SendMessageW(Handle(), STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon_.get()));
}

}  // namespace forms
