// The look of a window the setup dialog opens over itself (the timetable, the record): the setup
// dialog's font, owned by it and, as it is, always on top, so that it stays above its owner.
#pragma once

#include <windows.h>

#include "winapi/forms/Form.h"

namespace dialogs {

inline forms::FormDesign OwnedDesign(const wchar_t* className, const wchar_t* caption, int width,
                                     int height, HWND owner) {
  forms::FormDesign d{className};
  d.caption = caption;
  d.clientWidth = width;
  d.clientHeight = height;
  d.fontFace = L"宋体";
  d.fontHeight = -12;
  d.stayOnTop = true;
  d.owner = owner;
  return d;
}

}  // namespace dialogs
