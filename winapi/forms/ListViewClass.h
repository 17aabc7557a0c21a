// The common controls' list view, which the lists with columns and with boxes are made of.
#pragma once

#include <windows.h>
// After <windows.h>, which it needs.
#include <commctrl.h>

namespace forms {

// The window class exists only once the common controls are told to register it.
inline const wchar_t* ListViewClass() {
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  return WC_LISTVIEWW;
}

}  // namespace forms
